/*
 * Turns long standard charts into strips and then repairs them, first the horizontal and then the
 * vertical ones. In each pass strips are merged with charts and fragments, emptied charts are
 * dropped, images are cut anew and joined strips are split. Both passes draw on the same
 * fragments, so what a horizontal strip has taken is gone for the vertical ones.
 */
#include "chart/extraction/stripchartextractor.h"

#include <algorithm>
#include <utility>

#include "chart/extraction/stripmerge.h"
#include "chart/extraction/stripsplit.h"
#include "diagnostics/log.h"
#include "geometry/parameters.h"

namespace {

// The paper may lie askew, so each side uses the corner further in. Left corners at x = 40 and 52
// give a left bound of 52 + 35 = 87.
Bounds InnerBoundsOf(const Quad& paper) {
    constexpr int kInset = 35;  // pixels
    return {std::max(paper.lt.x, paper.lb.x) + kInset, std::max(paper.lt.y, paper.rt.y) + kInset,
            std::min(paper.rt.x, paper.rb.x) - kInset, std::min(paper.lb.y, paper.rb.y) - kInset};
}

// `chart` refers to the object in the list, so the strip is built from it before Replace puts the
// strip in its place.
void ConvertStdChartsToStripCharts(ChartImageList& charts) {
    for (size_t i = 0; i < charts.Number(); ++i) {
        const ChartImageBase& chart = *charts.GetAt(i);
        const std::optional<Axis> orientation = ClassifyStripOrientation(chart.quad);
        if (chart.chartType != ChartType::Standard || !orientation) continue;
        auto strip = std::make_unique<StripChartImage>(chart);
        strip->orientation = *orientation;
        charts.Replace(i, std::move(strip));
    }
}

// Merging only clears the quad of a chart that was taken, because it is still walking through the
// list. Such charts are removed here.
void RemoveZeroSizeCharts(ChartImageList& charts) {
    charts.RemoveIf([](const ChartImageBase& chart) { return CalcQuadSideLengths(chart.quad).width == 0; });
}

// Merging changes quads but not images, so this must run before the strips are split.
void RecropStripCharts(const VQImageBase& sheet, const ChartImageList& charts) {
    for (const auto& chart : charts) {
        if (chart->chartType == ChartType::Strip) chart->CutFrom(sheet, chart->quad.BoundingBox().Rect());
    }
}

}  // namespace

// A quad 40 wide and 130 high runs along Y, as 130 exceeds 120, provided that 40 is enough for a
// patch. At 120 high it is no strip.
std::optional<Axis> ClassifyStripOrientation(const Quad& quad) {
    constexpr int kMinAspect = 3;
    const cv::Size size = CalcQuadSideLengths(quad);
    if (size.height > kMinAspect * size.width && size.width >= gl_nPatchWidthMin) return Axis::Y;
    if (size.width > kMinAspect * size.height && size.height >= gl_nPatchHeightMin) return Axis::X;
    return std::nullopt;
}

StripChartExtractor::StripChartExtractor(const ChartImageBase& sheet, AreaLabeling& labeling,
                                         const DetectionContext& context, Fragments fragments)
    : ChartExtractorBase(sheet, labeling),
      fragments_(std::move(fragments)),
      paperInnerBounds_(InnerBoundsOf(context.PaperOnWholeImage())) {
    PrintRect(paperInnerBounds_, "paperMargin for StripChart");
}

AlgoResult StripChartExtractor::ExtractChart(ChartImageList& charts) {
    labeling_.PrintAreaList("before ProcessForMaxArea");
    ConvertStdChartsToStripCharts(charts);
    if (!sheet_.edited) {
        ProcessStripCharts(Axis::X, charts);
        ProcessStripCharts(Axis::Y, charts);
    }
    return AlgoResult::SUCCESS;
}

void StripChartExtractor::ProcessStripCharts(Axis orientation, ChartImageList& charts) {
    MergeStrips(orientation, sheet_.image.size(), paperInnerBounds_, fragments_, charts);
    RemoveZeroSizeCharts(charts);
    RecropStripCharts(sheet_, charts);
    SplitStrips(orientation, sheet_, paperInnerBounds_, charts);
}
