/*
 * Walks through the labelled areas and turns those that are large enough, and either dense or
 * evenly filled, into standard charts cut from the sheet. An area that becomes a chart leaves the
 * labeling at once, so later searches for fragments do not meet it again; a rejected one stays
 * there.
 */
#include "chart/extraction/stdchartextractor.h"

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "imaging/imageprojection.h"

namespace {

/// Whether no half of the area outweighs the opposite one twice. A chart of mostly white patches is balanced; a rule
/// along two of its sides is not.
bool IsBalancedArea(const cv::Mat& mask) {
    // Halves of 60 and 40 are balanced, as 40 exceeds 30; 70 and 30 are not, as 30 is below 35.
    // Exactly twice as much already fails.
    constexpr double kMinRatio = 0.5;
    const ImageProjection projection(mask);
    const auto isBalanced = [&](Axis axis) {
        const auto [first, second] = projection.CalcHalfSums(axis);
        return first > kMinRatio * second && second > kMinRatio * first;
    };
    return isBalanced(Axis::X) && isBalanced(Axis::Y);
}

}  // namespace

AlgoResult StdChartExtractor::ExtractChart(ChartImageList& charts) {
    const StepScope scope("StdChartExtractor::ExtractChart");
    for (const LabelArea& area : labeling_.AreaList()) {
        Log_printf_("Labeling Area #%d:\n", area.index);
        if (!IsChartArea(area)) continue;

        auto chart = CreateChartImage(ChartType::Standard);
        CutFromSheet(*chart, area.box);
        charts.Add(std::move(chart));
        Log_printf_("Standard chart detected -> DeleteLabel(%d)\n", area.index);
        labeling_.DeleteLabel({area.index});
    }
    return AlgoResult::SUCCESS;
}

bool StdChartExtractor::IsChartArea(const LabelArea& area) const {
    constexpr double kMinDensity = 0.35;
    if (area.box.width < gl_nPatchWidthMin || area.box.height < gl_nPatchHeightMin ||
        area.pixelCount < gl_nChartAreaMin) {
        return false;
    }
    Log_printf_("  density: %G\n", area.Density());
    // The mask is fetched and projected only for sparse areas, as a dense one passes on the first
    // test.
    if (area.Density() >= kMinDensity || IsBalancedArea(labeling_.GetAreaMask(area))) return true;
    Log_puts_("  This area is sparse: DELETED.\n");
    return false;
}
