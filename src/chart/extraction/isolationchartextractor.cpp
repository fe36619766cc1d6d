#include "chart/extraction/isolationchartextractor.h"

#include <algorithm>
#include <vector>

#include "chart/extraction/stripchartextractor.h"
#include "geometry/parameters.h"

namespace {

bool IsIsolationCandidate(const Quad& quad) {
    const cv::Size size = CalcQuadSideLengths(quad);
    return !ClassifyStripOrientation(quad) && (IsInRange(gl_nPatchWidthMin, size.width, gl_nPatchWidthMax) ||
                                               IsInRange(gl_nPatchHeightMin, size.height, gl_nPatchHeightMax));
}

void ConvertStdChartsToIsolationCharts(ChartImageList& charts) {
    for (size_t i = 0; i < charts.Number(); ++i) {
        const ChartImageBase& chart = *charts.GetAt(i);
        if (chart.chartType == ChartType::Standard && IsIsolationCandidate(chart.quad)) {
            charts.Replace(i, CreateChartImage(ChartType::Isolation, chart));
        }
    }
}

/// Whether `other` begins less than `reach` to the left or right of `area`, and ends less than that above and below it.
bool IsBeside(const Bounds& area, const Bounds& other, const cv::Size& reach) {
    const int distance = std::max(area.left - other.right, other.left - area.right);
    return distance > 0 && distance < reach.width && area.top - reach.height < other.top &&
           other.bottom < area.bottom + reach.height;
}

bool IsWithinReach(const Bounds& area, const Bounds& other) {
    constexpr int kReachX = gl_nIsolationMergeDistanceX;
    constexpr int kReachY = gl_nIsolationMergeDistanceY;
    return IsBeside(area, other, {kReachX, kReachY}) ||
           IsBeside(Transposed(area), Transposed(other), {kReachY, kReachX});
}

/// Whether `hook` lies beside the rows of `area` or above or below its columns. A crop mark off a corner does not.
bool IsInLine(const Bounds& area, const Bounds& hook) {
    const bool sharesRows = hook.top <= area.bottom && area.top <= hook.bottom;
    const bool sharesCols = hook.left <= area.right && area.left <= hook.right;
    return sharesRows || sharesCols;
}

/// A cleared record is all zeros. The test for it passes over every box with an edge on 0, also one on the image's
/// left or top border.
bool HasNoZeroEdge(const Bounds& box) { return box.left != 0 && box.right != 0 && box.top != 0 && box.bottom != 0; }

/// Each neighbour that joins brings others within reach; hooks join only `IsInLine`. The result stops a pixel short
/// on the right and at the bottom.
Bounds GrowIsolationChart(Bounds area, const std::vector<Bounds>& neighbours, bool areHooks) {
    for (Bounds before; area != before;) {
        before = area;
        for (const Bounds& neighbour : neighbours) {
            const bool joins = HasNoZeroEdge(neighbour) && IsWithinReach(area, neighbour);
            if (joins && (!areHooks || IsInLine(area, neighbour))) area = Union(area, neighbour);
        }
    }
    return {area.left, area.top, area.right - 1, area.bottom - 1};
}

/// Removes the other charts, of any type, that have a corner in `area`, and returns the box around it and them.
Bounds AbsorbChartsIntoIsolationChart(const ChartImageBase& chart, const Bounds& area, ChartImageList& charts) {
    Bounds grown = area;
    charts.RemoveIf([&](const ChartImageBase& other) {
        if (&other == &chart || RelationOfQuadToQuad(Quad::Of(area), other.quad) == QuadRelation::Outside) return false;
        grown = Union(grown, other.quad.BoundingBox());
        return true;
    });
    return grown;
}

}  // namespace

AlgoResult IsolationChartExtractor::ExtractChart(ChartImageList& charts) {
    ConvertStdChartsToIsolationCharts(charts);
    if (!charts.IsEmpty() && charts.GetAt(0)->chartType != ChartType::Isolation) {
        return AlgoResult::THERE_IS_NOT_ISIS_BUT_MAXAREA_IS_NOT_ISOLATION;
    }
    MergeIsolationCharts(charts);
    return AlgoResult::SUCCESS;
}

void IsolationChartExtractor::MergeIsolationCharts(ChartImageList& charts) const {
    ChartImageBase* last = nullptr;
    std::vector<Bounds> patches;
    for (const auto& chart : charts) {
        if (chart->chartType != ChartType::Isolation) continue;
        last = chart.get();
        patches.push_back(chart->quad.BoundingBox());
    }
    if (last == nullptr) return;

    std::vector<Bounds> hooks;
    for (const HookAreaRecord& hook : hooks_) hooks.push_back(hook.box);

    const Bounds area = GrowIsolationChart(GrowIsolationChart(patches.back(), patches, false), hooks, true);
    last->CutFrom(sheet_, AbsorbChartsIntoIsolationChart(*last, area, charts).Rect());
}
