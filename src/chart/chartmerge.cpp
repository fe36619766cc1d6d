/*
 * Merges overlapping charts pairwise in place: an absorbed chart is only marked with kNoChartId,
 * which bars it from further merging, and the marked ones leave the list together at the end.
 */
#include "chart/chartmerge.h"

namespace {

bool HasCornerIn(const Bounds& box, const Bounds& other) {
    return (IsInRange(other.left, box.left, other.right) || IsInRange(other.left, box.right, other.right)) &&
           (IsInRange(other.top, box.top, other.bottom) || IsInRange(other.top, box.bottom, other.bottom));
}

bool IsMergeable(const ChartImageBase& chart) { return chart.chartType != ChartType::iSis && chart.id != kNoChartId; }

void MergeChartImages(const VQImageBase& sheet, ChartImageBase& chart, ChartImageBase& later) {
    if (!IsMergeable(chart) || !IsMergeable(later)) return;
    if (const auto merged = MergeChartQuads(chart.quad, later.quad)) {
        chart.CutFrom(sheet, merged->BoundingBox().Rect());
        later.id = kNoChartId;
    }
}

}  // namespace

std::optional<Quad> MergeChartQuads(const Quad& a, const Quad& b) {
    const Bounds boxA = a.BoundingBox();
    const Bounds boxB = b.BoundingBox();
    // Tested both ways, as a box enclosing the other has no corner in it: with a at 0..10 and b at
    // 4..6 on both axes, only the second test holds.
    if (!HasCornerIn(boxA, boxB) && !HasCornerIn(boxB, boxA)) return std::nullopt;
    return Quad::Of(Union(boxA, boxB));
}

void MergeOverlappingCharts(const VQImageBase& sheet, ChartImageList& charts) {
    for (auto chart = charts.begin(); chart != charts.end(); ++chart) {
        for (auto later = chart + 1; later != charts.end(); ++later) MergeChartImages(sheet, **chart, **later);
    }
    // Also drops charts that came in with kNoChartId, which no merge touched.
    charts.RemoveIf([](const ChartImageBase& chart) { return chart.id == kNoChartId; });
}
