/*
 * Makes iSis charts out of other chart images, keeps a copy of the strip between bar and patches,
 * and fits a list of rails to the row count that the caller gave.
 */
#include "chart/isis/isischartimage.h"

#include <algorithm>

#include "diagnostics/log.h"
#include "imaging/utilfuncs.h"

namespace {

/// Drops lines from the end, or continues them there at `step` pixels.
void ResizeLines(LineEquations& lines, size_t count, double step) {
    if (lines.size() > count) lines.resize(count);
    // An empty list stays empty, for there is no line to continue from. Added lines take the slope
    // of the last one.
    while (!lines.empty() && lines.size() < count) {
        lines.push_back(lines.back());
        lines.back().intercept += step;
    }
}

}  // namespace

iSisChartImage::iSisChartImage(const ChartImageBase& source) : ChartImageOfType(source) {
    if (const auto* layout = dynamic_cast<const iSisLayout*>(&source)) iSisLayout::operator=(*layout);
}

void iSisChartImage::SetBarMarginImage(const cv::Mat& sheet, const cv::Rect& band) {
    const cv::Rect clipped = ClipToImage(band, sheet);
    barMarginImage = sheet(clipped).clone();
    barMarginQuad = Quad::Of(Bounds::Of(clipped));
}

void AdjustIsisHorizontalLineCount(const iSisChartImage& chart, LineEquations& lines, double interval) {
    constexpr const char* kName = "AdjustIsisHorizontalLineCount";
    const int required = chart.NumRowsAsDef;
    if (required <= 0) return;
    Log_printf_("%s(ChartID:%u horizontalLines[%zu] meanRailInterval:%G) start (#RequiredRows:%d)\n", kName, chart.id,
                lines.size(), interval, required);
    PrintLineEquations(lines, "horizontalLines(in)");

    if (chart.bar.position == BarPos::Top) {
        ResizeLines(lines, required, interval);
    } else if (chart.bar.position == BarPos::Bottom) {
        // Turned round so that the far end, here the top, is the one resized. With 5 rows, an
        // interval of 100 and rails at 300, 400 and 500, lines at 200 and 100 are added, and the
        // second turn restores the order from 100 to 500.
        std::ranges::reverse(lines);
        ResizeLines(lines, required, -interval);
        std::ranges::reverse(lines);
    } else {
        Log_assertionFailed_("false");
    }

    PrintLineEquations(lines, "horizontalLines(out)");
    Log_printf_("%s end (horizontalLines[%zu])\n", kName, lines.size());
}
