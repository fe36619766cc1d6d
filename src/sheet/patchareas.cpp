/*
 * Decides which charts hand their patch lists on, cuts back lists that reach off the paper, and
 * flags lists whose charts overlap. The parts share one rule: a chart's id, the area number in its
 * patches and the index of its list are the same number. AdmitPatchLists sets this up, and the
 * overlap check asserts it again before it pairs a chart with the list at the same index.
 */
#include "sheet/patchareas.h"

#include <algorithm>
#include <utility>

#include "chart/chartmerge.h"
#include "diagnostics/logscope.h"
#include "geometry/rearrangepatchlist.h"

namespace {

/// A sheet without any trusted chart still yields its best ones, unless nothing speaks for them at all.
int CalcConfidenceFloor(const ChartImageList& charts) {
    // If even the best chart lies below kMinConfidence, its own confidence becomes the floor, and
    // only charts that equal it can pass. Starting at 1 keeps a best confidence of 0 from lowering
    // the floor to 0.
    int best = 1;
    for (const auto& chart : charts) {
        if (chart->HasValidType()) best = std::max<int>(best, chart->patchList.confidence);
    }
    return std::min(best, kMinConfidence);
}

/// Returns whether a corner of a patch was negative.
bool ClampToPositiveQuadrant(VQ::PatchList& list) {
    bool hasMoved = false;
    for (PatchInfo& patch : list.patches) {
        for (cv::Point* corner : {&patch.quad.lt, &patch.quad.rt, &patch.quad.lb, &patch.quad.rb}) {
            // Has to look at the corner before the next statement clamps it: (-3, 12) counts as
            // moved and becomes (0, 12).
            hasMoved = hasMoved || corner->x < 0 || corner->y < 0;
            *corner = {std::max(corner->x, 0), std::max(corner->y, 0)};
        }
    }
    return hasMoved;
}

/// Whether a chart and its list both carry the number of their place. `ordinal` names them in the assertions.
bool IsConsistentArea(const ChartImageBase& chart, const VQ::PatchList& list, unsigned areaNo, int ordinal) {
    // A chart without a type or an id is passed over quietly, while a wrong number is reported by
    // an assertion. The test for an empty list must stay ahead of the access to its first patch.
    if (!chart.HasValidType() || chart.id == kNoChartId) return false;
    Log_printf_("Area[%u]: Chart[%d]\n", areaNo, chart.id);
    const bool isFirst = ordinal == 1;
    return Log_assert_(chart.id == areaNo,
                       isFirst ? "pChart1->ImageId() == areaNo1" : "pChart2->ImageId() == areaNo2") &&
           Log_assert_(!list.patches.empty() && list.patches.front().area == areaNo,
                       isFirst ? "patchList1.GetChartIndex() == areaNo1" : "patchList2.GetChartIndex() == areaNo2");
}

}  // namespace

PatchLists AdmitPatchLists(ChartImageList& charts) {
    if (charts.IsEmpty()) return {};
    charts.Sort();
    const int minConfidence = CalcConfidenceFloor(charts);
    PatchLists lists;
    unsigned chartCount = 0;
    for (const auto& chart : charts) {
        if (!chart->HasValidType()) continue;
        for (PatchInfo& patch : chart->patchList.patches) patch.area = static_cast<uint16_t>(chart->id);

        // A patch's area number is the index of its list, so no list is admitted behind one that was not.
        const bool isNext = chart->id == lists.size();
        // If chart 1 of 0, 1 and 2 falls below the floor, the size stays at 1, so chart 2 is left
        // out however good it is. The list is copied after its patches got their area number, so
        // both the chart and the copy carry it.
        if (isNext && chart->patchList.confidence >= minConfidence) lists.push_back(chart->patchList);
        Log_printf_("ChartCenter: X0:%G Y0:%G\n", chart->width * 0.5 + chart->quad.lt.x,
                    chart->height * 0.5 + chart->quad.lt.y);
        // Counts the charts with a valid type that were looked at, not the lists admitted.
        if (++chartCount == kMaxAreas) break;
    }
    return lists;
}

// Works on a copy in paper coordinates, where a negative corner lies off the sheet, and moves it
// back into `list` only after the rearrangement succeeded. False means either that no corner was
// negative or that rearranging failed, and `list` is unchanged in both cases.
bool CutBackToPaper(VQ::PatchList& list, const SheetTransforms& transforms) {
    VQ::PatchList onPaper = list;
    onPaper.Transform(transforms.m4);
    if (!ClampToPositiveQuadrant(onPaper)) return false;

    // A corner has moved, so there is at least one patch and front() is valid.
    const int area = onPaper.patches.front().area;
    Log_printf_("########## Warning: PatchArea #%d is out of paper.\n", area);
    if (!RearrangePatchList(onPaper)) return false;

    Log_printf_("  Patcharea #%d modified.\n", area);
    onPaper.Transform(transforms.m3);
    list = std::move(onPaper);
    return true;
}

void CheckPatchAreaOverlap(const ChartImageList& charts, PatchLists& lists) {
    const ResultScope scope("PatchPosExtractor::CheckPatchAreaOverlap");
    // Fewer lists than charts may have been admitted, and both are read at the same index.
    const size_t count = std::min(charts.Number(), lists.size());
    bool isOk = true;
    for (unsigned first = 0; first < count; ++first) {
        const ChartImageBase& firstChart = *charts.GetAt(first);
        if (!IsConsistentArea(firstChart, lists[first], first, 1)) continue;
        // Starting behind `first` compares each pair once and no chart with itself.
        for (unsigned second = first + 1; second < count; ++second) {
            const ChartImageBase& secondChart = *charts.GetAt(second);
            if (!IsConsistentArea(secondChart, lists[second], second, 2)) continue;
            // Only whether the two quads can be merged matters here; the merged result is dropped.
            if (!MergeChartQuads(firstChart.quad, secondChart.quad)) continue;

            Log_printf_("Area Overlap: #%u #%u\n", first, second);
            lists[first].confidenceFlags |= ZR5_CONFIDENCE_E_AREA_OVERLAP;
            lists[second].confidenceFlags |= ZR5_CONFIDENCE_E_AREA_OVERLAP;
            isOk = false;
        }
    }
    scope.ReturnOk(isOk);
}
