// From a bar and its markers to an iSis chart.

#include <cmath>

#include "chart/isis/isischartextractor.h"
#include "chart/isis/isischartimage.h"
#include "chart/isis/isispatcharea.h"
#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/morphologicalfilter.h"
#include "imaging/utilfuncs.h"

namespace {

// Added around the patches and the bar margin when they are cut out.
constexpr int kRim = 5;  // pixels

// Image rows grow downwards, so larger y lies lower; a marker exactly at the limit stays.
void DropMarkersBelow(int limit, iSisPositioningMarkerList& list) {
    std::erase_if(list.markers, [&](const iSisPositioningMarker& marker) { return marker.y > limit; });
    // A spacing needs two markers. With two or more left, the earlier spacing is kept and not
    // computed again.
    if (list.markers.size() <= 1) list.spacing = {};
}

// Both rims or none: y 100 and height 50 become 95 and 60, but an area at y 3 stays as it is, even
// if there is room below.
cv::Rect AddRimAboveAndBelow(const cv::Rect& area, const cv::Mat& sheet) {
    const bool fits = area.y - kRim >= 0 && area.br().y + kRim <= sheet.rows;
    return fits ? area - cv::Point(0, kRim) + cv::Size(0, 2 * kRim) : area;
}

/// A marker area without the pure black that may line its sides.
cv::Rect FindContent(const cv::Mat& sheet, const cv::Rect& area) {
    if (area.empty()) return area;
    // `sheet(area)` shares its pixels with the sheet, so the filter works on a copy.
    cv::Mat pixels = sheet(area).clone();
    MorphologicalFilter::ExecDirectionXY(pixels, {gl_nSegMorphSize1, gl_nSegMorphSize2, gl_nSegMorphSize3});
    // The rectangle found is relative to the copy; adding the corner brings it back to sheet
    // coordinates.
    return CalcNonZeroBoundingRect(pixels) + area.tl();
}

// The marker areas bound it left and right. Vertically it runs from the bar's outer edge to the
// far end of the patches; any position but Top is treated as a bar below them.
Quad CalcIsisArea(const cv::Mat& sheet, const iSisBar& bar, const cv::Rect& patches) {
    const MarkerAreas areas = CalcMarkerAreas(sheet, bar);
    const Bounds barBox = bar.quad.BoundingBox();
    const bool isAtTop = bar.position == BarPos::Top;
    return Quad::Of({.left = FindContent(sheet, areas.left).x,
                     .top = isAtTop ? barBox.top : patches.y,
                     .right = FindContent(sheet, areas.right).br().x + 1,
                     .bottom = isAtTop ? patches.br().y : barBox.bottom});
}

// Valid areas that lie strictly between bar and patches; one that touches either limit is left
// out.
std::vector<cv::Rect> FindAreasBetween(const iSisBar& bar, const cv::Rect& patches, const AreaLabeling& labeling) {
    const bool isAtTop = bar.position == BarPos::Top;
    const int above = isAtTop ? bar.quad.lb.y : patches.br().y;
    const int below = isAtTop ? patches.y : bar.quad.lt.y;
    std::vector<cv::Rect> boxes;
    for (const LabelArea& area : labeling.AreaList()) {
        if (area.IsValid() && area.box.y > above && area.box.br().y < below) boxes.push_back(area.box);
    }
    return boxes;
}

/// The first box, with all that begin and end where it does; empty without boxes.
cv::Rect MergeBarMarginAreas(const std::vector<cv::Rect>& boxes) {
    constexpr double kToleranceRatio = 0.2;
    if (boxes.empty()) return {};
    cv::Rect band = boxes.front();
    // The tolerance stays that of the first box: 203 wide gives 40.6, rounded up to 41, so edges
    // 40 pixels off still match. The band itself grows as boxes join, so their order can matter.
    const int tolerance = Truncate(std::ceil(kToleranceRatio * band.width));
    for (const cv::Rect& box : boxes) {
        if (std::abs(band.x - box.x) < tolerance && std::abs(band.br().x - box.br().x) < tolerance) band |= box;
    }
    return band;
}

// An empty band has height 0, which misses the margin by its full size, so finding no boxes ends
// up as false here.
bool HasHeightOfBarMargin(const cv::Rect& band) {
    constexpr double kTolerance = 0.2;
    return std::abs(band.height - gl_nIsisBarMargin) < kTolerance * gl_nIsisBarMargin;
}

}  // namespace

bool iSisChartExtractor::ExtractISisChart(const iSisBar& bar, iSisMarkerColumns columns, ChartImageList& charts) const {
    const ResultScope scope("iSisChartExtractor::ExtractISisChart");
    Log_printf_("iSisBar[Dir:%c Pos:%d W:%d H:%d ", bar.IsHorizontal() ? 'H' : 'V', static_cast<int>(bar.position),
                bar.width, bar.height);
    PrintQuad(bar.quad, "Rect", "]\n");

    std::optional<cv::Rect> found = ExtractISIPatchArea(bar, columns);
    // Only matrix mode has this second way to the patches, which does without the markers.
    if (!found && context_.isMatrixMode) found = GetiSisModePatchArea(bar, sheet_, labeling_);
    const bool hasPatches = found && !ClipToImage(*found, sheet_.image).empty();
    if (hasPatches) {
        // The limit is the patches' end before the rim is added. This must come before the columns
        // are moved into the chart.
        DropMarkersBelow(found->br().y, columns.left);
        DropMarkersBelow(found->br().y, columns.right);
        const cv::Rect patches = AddRimAboveAndBelow(*found, sheet_.image);

        auto chart = std::make_unique<iSisChartImage>();
        CutFromSheet(*chart, patches);
        chart->bar = bar;
        chart->markers = std::move(columns);
        chart->iSisArea = CalcIsisArea(sheet_.image, bar, patches);
        const cv::Rect band = MergeBarMarginAreas(FindAreasBetween(bar, patches, labeling_));
        // The margin image is optional: without a fitting band the chart is still added.
        if (HasHeightOfBarMargin(band)) {
            chart->SetBarMarginImage(sheet_.image, band - cv::Point(kRim, kRim) + cv::Size(2 * kRim, 2 * kRim));
        }
        charts.Add(std::move(chart));
    }
    Log_printf_("%s -> %s (elapsed: %G(s))\n", scope.Name(), TrueOrFalse(hasPatches), scope.Seconds());
    return hasPatches;
}
