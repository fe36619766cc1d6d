/*
 * Searches a strip of the sheet on each side of a horizontal bar for positioning markers. Each
 * strip is copied, binarized, reduced to one value per row and handed to the projection code, and
 * the markers that come back are given their x. With the bar at the bottom, the lists are then
 * trimmed at the top.
 */
#include "chart/isis/isismarkersearch.h"

#include <algorithm>

#include "chart/isis/isismarkerprojection.h"
#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "imaging/imageprojection.h"
#include "imaging/paperwhitebinarization.h"
#include "imaging/utilfuncs.h"

namespace {

bool RunsOffTheScan(const MarkerAreas& areas, const DetectionContext& context) {
    Log_printf_("MarkerArea Left (CIS): %d\n", areas.left.x);
    Log_printf_("MarkerArea Right(CIS): %d\n", Bounds::Of(areas.right).right);
    // Compared in the sensor's coordinates, as the strips are already clipped to the sheet and
    // cannot leave it there. A right edge equal to cisWidth counts as off.
    const auto onCis = [&](const cv::Rect& area) {
        return TransformQuad(Quad::Of(Bounds::Of(area)), context.wholeToCis).BoundingBox();
    };
    const bool isOffLeft = onCis(areas.left).left < 0;
    const bool isOffRight = onCis(areas.right).right >= context.cisWidth;
    if (isOffLeft) Log_puts_("Left marker area runs off the CIS left edge.\n");
    if (isOffRight) Log_puts_("Right marker area runs off the CIS right edge.\n");
    return isOffLeft || isOffRight;
}

iSisPositioningMarkerList FindMarkers(const cv::Mat& sheet, const cv::Rect& area, BarPos barPos, bool isMatrixMode) {
    if (area.empty()) return {};
    // The binarization works in place, so the clone keeps the sheet unchanged for later searches.
    cv::Mat ink = sheet(area).clone();
    PaperWhiteBinarization({.voteRatio = 0.01, .smooth = true}).Exec(ink, kWhite, ThresholdRule::IsisMarker);

    iSisPositioningMarkerList list = ExtractPosMarkersFromVProjImage(
        barPos, area.y, isMatrixMode ? GetLongestHorizontalRuns(ink) : ImageProjection(ink).CalcRowSums());
    AnalyzePositioningMarkerList(barPos, list);
    // A projection holds no x, so each marker gets the middle of its strip.
    for (iSisPositioningMarker& marker : list.markers) marker.x = area.x + 0.5 * area.width;
    return list;
}

/// Above a chart with its bar at the bottom there is often a heading. Drops what it has left at the top of a list,
/// while fewer markers have gone than remain beside `spared` ones.
void TrimFarEnd(std::vector<iSisPositioningMarker>& markers, size_t spared) {
    // At most 3 of 6 markers go with one spared, and at most 3 of 5 with none spared. The size to
    // match is that of the last marker, the one nearest the bar. An empty list fails the condition
    // before front() is called.
    for (size_t removed = 0; removed + spared < markers.size(); ++removed) {
        if (markers.front().HasAboutSize(markers.back().width, markers.back().height)) break;
        markers.erase(markers.begin());
    }
}

MarkerSearch SearchBesideBar(const cv::Mat& sheet, const iSisBar& bar, const DetectionContext& context) {
    const MarkerAreas areas = CalcMarkerAreas(sheet, bar);
    // isDone means that the search was made, not that it found a marker. Outside matrix mode
    // runsOff is false without a test.
    MarkerSearch search{.isDone = true,
                        .runsOff = context.isMatrixMode && RunsOffTheScan(areas, context),
                        .columns = {FindMarkers(sheet, areas.left, bar.position, context.isMatrixMode),
                                    FindMarkers(sheet, areas.right, bar.position, context.isMatrixMode)}};
    if (bar.position == BarPos::Bottom) {
        TrimFarEnd(search.columns.left.markers, 1);
        TrimFarEnd(search.columns.right.markers, 0);
    }
    return search;
}

void PrintColumns(const iSisMarkerColumns& columns) {
    const auto& [left, right] = columns;
    Log_location_();
    left.Print("leftMarkerList");
    Log_location_();
    right.Print("rightMarkerList");
    Log_printf_("Markers[Left(N:%zu Interval:%G Vote:%u) Right(N:%zu Interval:%G Vote:%u)]\n", left.markers.size(),
                left.spacing.interval, left.spacing.vote, right.markers.size(), right.spacing.interval,
                right.spacing.vote);
}

}  // namespace

MarkerAreas CalcMarkerAreas(const cv::Mat& sheet, const iSisBar& bar) {
    const Bounds box = bar.quad.BoundingBox();
    const bool isAtTop = bar.position == BarPos::Top;
    // gl_nIsisMarkerAreaLength serves as a margin here: the strips stop that many rows short of
    // the sheet's far edge.
    const int top = isAtTop ? box.bottom : gl_nIsisMarkerAreaLength;
    const int bottom = isAtTop ? sheet.rows - gl_nIsisMarkerAreaLength : box.top;
    const auto between = [&](int left, int right) {
        // A bar near the side of the sheet leaves a narrower strip, or an empty one, for which
        // FindMarkers returns an empty list.
        const Bounds area{std::clamp(left, 0, sheet.cols - 1), top, std::clamp(right, 0, sheet.cols - 1), bottom};
        return ClipToImage(area.Rect(), sheet);
    };
    return {between(box.left - gl_nIsisMarkerAreaWidth, box.left - gl_nIsisMarkerGap),
            between(box.right + gl_nIsisMarkerGap, box.right + gl_nIsisMarkerAreaWidth)};
}

MarkerSearch ExtractPositioningMarkerList(const cv::Mat& sheet, const iSisBar& bar, const DetectionContext& context) {
    const ResultScope scope("iSisChartExtractor::ExtractPositioningMarkerList");
    MarkerSearch search;
    // For a bar that is not horizontal the search is returned as constructed, and the image is not
    // looked at.
    if (bar.IsHorizontal()) {
        search = SearchBesideBar(sheet, bar, context);
    } else {
        Log_printf_("detectedBar.BarPos -> %d\n", static_cast<int>(bar.position));
    }
    PrintColumns(search.columns);
    Log_printf_("%s -> %s RunOff:%d (elapsed: %G(s))\n", scope.Name(), TrueOrFalse(search.isDone), search.runsOff,
                scope.Seconds());
    return search;
}
