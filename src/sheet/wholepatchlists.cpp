// PatchPosExtractor: the patch lists of the whole sheet, made from its recognised charts, and their sequence.

#include <algorithm>
#include <utility>

#include "chart/chartmerge.h"
#include "diagnostics/logscope.h"
#include "geometry/rearrangepatchlist.h"
#include "patchposextractor.h"
#include "sheet/sequencedump.h"
#include "sheet/sheetoverlay.h"
#include "sheet/wholepatchlistslog.h"

namespace {

/// In pixels: a recognised patch keeps this distance from the limit of the head's reach.
constexpr int kSafetyMargin = 10;

/// A sheet without any trusted chart still yields its best ones, unless nothing speaks for them at all.
int CalcConfidenceFloor(const ChartImageList& charts) {
    int best = 1;
    for (const auto& chart : charts) {
        if (chart->HasValidType()) best = std::max<int>(best, chart->patchList.confidence);
    }
    return std::min(best, PatchPosExtractor::kMinConfidence);
}

/// Returns whether a corner of a patch was negative.
bool ClampToPositiveQuadrant(VQ::PatchList& list) {
    bool hasMoved = false;
    for (PatchInfo& patch : list.patches) {
        for (cv::Point* corner : {&patch.quad.lt, &patch.quad.rt, &patch.quad.lb, &patch.quad.rb}) {
            hasMoved = hasMoved || corner->x < 0 || corner->y < 0;
            *corner = {std::max(corner->x, 0), std::max(corner->y, 0)};
        }
    }
    return hasMoved;
}

/// Whether a chart and its list both carry the number of their place. `ordinal` names them in the assertions.
bool IsConsistentArea(const ChartImageBase& chart, const VQ::PatchList& list, unsigned areaNo, int ordinal) {
    if (!chart.HasValidType() || chart.id == kNoChartId) return false;
    Log_printf_("Area[%u]: Chart[%d]\n", areaNo, chart.id);
    const bool isFirst = ordinal == 1;
    return Log_assert_(chart.id == areaNo,
                       isFirst ? "pChart1->ImageId() == areaNo1" : "pChart2->ImageId() == areaNo2") &&
           Log_assert_(!list.patches.empty() && list.patches.front().area == areaNo,
                       isFirst ? "patchList1.GetChartIndex() == areaNo1" : "patchList2.GetChartIndex() == areaNo2");
}

}  // namespace

void PatchPosExtractor::ReplacePatchLists(PatchLists lists) {
    sequencer_.Clear();
    patchLists_ = std::move(lists);
}

void PatchPosExtractor::MakePatchLists() {
    const TraceScope scope("PatchPosExtractor::MakePatchLists");
    LogChartsAndPatchLists("Before", wholeChartList_, patchLists_);

    ReplacePatchLists({});
    if (!wholeChartList_.IsEmpty()) {
        wholeChartList_.Sort();
        AdmitPatchLists();
    }
    for (VQ::PatchList& list : patchLists_) {
        list.Transform(transforms_->m1);
        MoveInsidePaper(list);
        CheckPatchListForMargins(list, kSafetyMargin);
    }
    SetResolutionMode(resolutionMode_);

    LogChartsAndPatchLists("After", wholeChartList_, patchLists_);
    LogAreaOutlines(wholeChartList_, patchLists_, transforms_->m2);
    WritePatchListFile(patchLists_);
    SaveOverlayImage(*this);
}

/// Copies the lists of the sorted charts that are trusted enough.
void PatchPosExtractor::AdmitPatchLists() {
    const int minConfidence = CalcConfidenceFloor(wholeChartList_);
    unsigned chartCount = 0;
    for (const auto& chart : wholeChartList_) {
        if (!chart->HasValidType()) continue;
        for (PatchInfo& patch : chart->patchList.patches) patch.area = static_cast<uint16_t>(chart->id);

        // A patch's area number is the index of its list, so no list is admitted behind one that was not.
        const bool isNext = chart->id == patchLists_.size();
        if (isNext && chart->patchList.confidence >= minConfidence) patchLists_.push_back(chart->patchList);
        Log_printf_("ChartCenter: X0:%G Y0:%G\n", chart->width * 0.5 + chart->quad.lt.x,
                    chart->height * 0.5 + chart->quad.lt.y);
        if (++chartCount == kMaxAreas) break;
    }
}

/// Cuts back the patches that reach beyond the paper's left or top edge.
void PatchPosExtractor::MoveInsidePaper(VQ::PatchList& list) {
    VQ::PatchList onPaper = list;
    onPaper.Transform(transforms_->m4);
    if (!ClampToPositiveQuadrant(onPaper)) return;

    const int area = onPaper.patches.front().area;
    Log_printf_("########## Warning: PatchArea #%d is out of paper.\n", area);
    if (!RearrangePatchList(onPaper)) return;

    Log_printf_("  Patcharea #%d modified.\n", area);
    onPaper.Transform(transforms_->m3);
    wholeChartList_.GetAt(area)->quad = TransformQuad(onPaper.rect_, transforms_->m2);
    list = std::move(onPaper);
}

/// Flags the lists of charts that overlap. Returns whether there are none.
bool PatchPosExtractor::CheckPatchAreaOverlap() {
    const ResultScope scope("PatchPosExtractor::CheckPatchAreaOverlap");
    const size_t count = std::min(wholeChartList_.Number(), patchLists_.size());
    bool isOk = true;
    for (unsigned first = 0; first < count; ++first) {
        const ChartImageBase& firstChart = *wholeChartList_.GetAt(first);
        if (!IsConsistentArea(firstChart, patchLists_[first], first, 1)) continue;
        for (unsigned second = first + 1; second < count; ++second) {
            const ChartImageBase& secondChart = *wholeChartList_.GetAt(second);
            if (!IsConsistentArea(secondChart, patchLists_[second], second, 2)) continue;
            if (!MergeChartQuads(firstChart.quad, secondChart.quad)) continue;

            Log_printf_("Area Overlap: #%u #%u\n", first, second);
            patchLists_[first].confidenceFlags |= ZR5_CONFIDENCE_E_AREA_OVERLAP;
            patchLists_[second].confidenceFlags |= ZR5_CONFIDENCE_E_AREA_OVERLAP;
            isOk = false;
        }
    }
    return scope.ReturnOk(isOk);
}

const PatchSequence* PatchPosExtractor::OptimizeSequence(const std::optional<MeasurementSequencerParams>& limits) {
    if (limits) sequencerParams_ = *limits;
    if (sequencer_.Optimize(patchLists_, sequencerParams_) != AlgoResult::SUCCESS) return nullptr;
    if (Log_isOpen()) DumpWholeSequence(*this, Format("WholeSequence_%u", sequencerParams_.MaxCalibLeftwardRailCount));
    return &sequencer_.Sequence();
}
