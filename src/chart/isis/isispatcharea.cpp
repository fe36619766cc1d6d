/*
 * Works out the rectangle that holds the patches of an iSis chart, from the two marker columns or,
 * without them, from the bar and the labelled areas of the sheet. On the marker path the first row
 * sets the top, and FindLastRow picks the row that sets the bottom, by marker size and then by
 * comparing distances on the two sides. On the other path the bar gives the width, and its
 * position decides which edge comes from print and which from the scan's margin. `Bounds` counts
 * its right and bottom pixels as inside, whereas br() of a cv::Rect lies one past them.
 */
#include "chart/isis/isispatcharea.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

using Markers = std::span<const iSisPositioningMarker>;

bool HasValidSize(const iSisPositioningMarker& marker) {
    return gl_nIsisMarkerHeightMin < marker.height && marker.height < gl_nIsisMarkerHeightMax &&
           gl_nIsisMarkerWidth < marker.width && marker.width < gl_nIsisMarkerWidthMax;
}

/// The last row up to which each distance on the right is like the one `lag` rows earlier on the left. When already
/// the first two differ, the test tells nothing, and `last` stands.
size_t LimitByDistances(Markers left, Markers right, size_t last, size_t lag) {
    // The distance on the left reaches back to row - lag - 1, so this is the first row at which
    // that index does not fall below 0.
    const size_t first = lag + 1;
    // A single distance could not change the result: agreement would give `last` again, and
    // disagreement leaves it.
    if (last <= first) return last;
    const auto agreesAt = [&](size_t row) {
        const double onLeft = left[row - lag].y - left[row - lag - 1].y;
        const double onRight = right[row].y - right[row - 1].y;
        // A distance of 100 on the left asks for more than 80 and less than 120 on the right.
        return onRight > (1 - kMarkerTolerance) * onLeft && onRight < (1 + kMarkerTolerance) * onLeft;
    };
    size_t row = first;
    while (row <= last && agreesAt(row)) ++row;
    // With `last` 5 and lag 0, agreement in rows 1 to 3 but not in row 4 gives 3.
    if (row > first) last = row - 1;
    Log_printf_("indexPosMarkerPeakEnd:%zu\n", last);
    return last;
}

size_t FindLastRow(Markers left, Markers right) {
    const size_t count = std::min(left.size(), right.size());
    size_t last = 0;
    for (size_t row = 0; row < count && HasValidSize(left[row]) && HasValidSize(right[row]); ++row) last = row;
    Log_printf_("loops:%zu indexPosMarkerPeakEnd:%zu\n", count, last);
    // The inner call, with lag 0, runs first and its result caps the outer one, which allows for a
    // right column that starts one row earlier. Neither pass can raise `last`.
    return LimitByDistances(left, right, LimitByDistances(left, right, last, 0), 1);
}

// Both columns must hold a marker, since front() is read unchecked.
cv::Rect SpanRows(const iSisBar& bar, const iSisMarkerColumns& columns) {
    constexpr size_t kMinRowsForInterval = 3;
    constexpr double kIntervalShareBelow = 0.6;
    const auto& [left, right] = columns;
    const size_t last = FindLastRow(left.markers, right.markers);
    const int firstY = Truncate(std::min(left.markers.front().y, right.markers.front().y));
    const int lastY = Truncate(std::max(left.markers[last].y, right.markers[last].y));
    // Intervals of 100 and 104 give 0.6 * 102 = 61.2, rounded up to 62 pixels below the last
    // centroid. One or two rows do not use the interval.
    const int below =
        last + 1 >= kMinRowsForInterval
            ? Truncate(std::ceil(kIntervalShareBelow * (left.spacing.interval + right.spacing.interval) / 2))
            : gl_nIsisMarkerSizeMaxY / 2;
    const Bounds box = bar.quad.BoundingBox();
    return Bounds{box.left - gl_nIsisMarkerSizeMinX / 2, firstY - gl_nIsisMarkerSizeMinY / 2,
                  box.right + gl_nIsisMarkerSizeMinX / 2, lastY + below}
        .Rect();
}

/// The box around the areas beyond the bar that are about as wide as it is; empty when there is none.
cv::Rect FindAreasAlongBar(const iSisBar& bar, const AreaLabeling& labeling) {
    constexpr double kMaxWidthRatio = 1.1;
    constexpr double kMinOverlapRatio = 0.7;
    const Bounds box = bar.quad.BoundingBox();
    cv::Rect found;
    for (const LabelArea& labelArea : labeling.AreaList()) {
        const cv::Rect& area = labelArea.box;
        const bool isBeyondBar = bar.position == BarPos::Top ? area.y > box.bottom : area.br().y < box.top;
        // Negative when the two lie apart, which fails the test below. A bar 1000 wide needs 700
        // shared pixels and an area no wider than 1100.
        const int overlap = std::min(area.br().x, box.right + 1) - std::max(area.x, box.left);
        if (isBeyondBar && overlap >= Truncate(kMinOverlapRatio * box.Width()) &&
            area.width <= Truncate(kMaxWidthRatio * box.Width()) && area.height >= gl_nIsisMarkerSizeMinY) {
            Log_rect_(area, "iSis patch area:");
            // In OpenCV the union with an empty rectangle is the other one, so the first hit is
            // not stretched to the origin.
            found |= area;
        }
    }
    return found;
}

}  // namespace

std::optional<cv::Rect> ExtractISIPatchArea(const iSisBar& bar, const iSisMarkerColumns& columns) {
    const Markers left = columns.left.markers;
    const Markers right = columns.right.markers;
    const ResultScope scope("ExtractISIPatchArea", "(#Markers[Left:%zu Right:%zu])", left.size(), right.size());
    if (left.empty() || right.empty()) return std::nullopt;

    Log_printf_("Marker[0]: width:%d height:%d\n", left.front().width, left.front().height);
    std::optional<cv::Rect> area;
    // Only the left marker decides here. An unlikely first one on the right still gives an area,
    // spanned from row 0 alone.
    if (HasValidSize(left.front())) {
        area = SpanRows(bar, columns);
        Log_rect_(*area, "isisPatchArea");
    } else {
        Log_puts_("Invalid MarkerSize\n");
    }
    scope.ReturnUntimed(area ? AlgoResult::SUCCESS : AlgoResult::DETECT_NO_DATA);
    return area;
}

cv::Rect GetiSisModePatchArea(const iSisBar& bar, const VQImageBase& sheet, const AreaLabeling& labeling) {
    constexpr int kDistanceFromBar = 16;  // pixels
    Bounds area = bar.quad.BoundingBox();
    const StepScope scope("GetiSisModePatchArea");
    Log_printf_("CisWholeImage[RowMargin:%d ColMargin:%d]\n", sheet.verticalMargin, sheet.horizontalMargin);
    PrintRect(area, "barBBox");

    const cv::Rect printed = FindAreasAlongBar(bar, labeling);
    if (bar.position == BarPos::Top) {
        // Reads the bar's own bottom, so it has to come before that is overwritten.
        area.top = printed.empty() ? area.bottom + kDistanceFromBar : printed.y;
        area.bottom = sheet.image.rows - sheet.verticalMargin - 1;
    } else {
        area.bottom = printed.empty() ? area.top - kDistanceFromBar : Bounds::Of(printed).bottom;
        area.top = sheet.verticalMargin;
    }
    Log_rect_(area.Rect(), "patchAreaRect");
    return area.Rect();
}
