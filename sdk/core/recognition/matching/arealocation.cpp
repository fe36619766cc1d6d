/*
 * Turns the corner of a defined area into the row and column of a recognised list at which that
 * area starts. The corner is first located against the list's outer quad. Inside, the valid patch
 * that contains it is sought, and the nearest of its corners selects that patch or a neighbour.
 * Outside, the patches along the border are widened by half a patch towards the corner. A corner
 * in a gap between patches, or further off, gives nothing.
 */
#include "core/recognition/matching/arealocation.h"

#include <algorithm>

#include "geometry/rounding.h"

namespace {

int SlopeOf(const cv::Point& from, const cv::Point& to) {
    // Whole-number division drops the fraction: from (100, 50) to (1100, 60) it is 10 / 1000, so
    // 0, and that side counts as level. A vertical side gives 0 as well, by which SideXAt tells
    // it.
    return to.x == from.x ? 0 : (to.y - from.y) / (to.x - from.x);
}

/// Of a top or bottom side.
double SideYAt(double x, const cv::Point& from, const cv::Point& to) {
    return from.y + SlopeOf(from, to) * (x - from.x);
}

/// Of a left or right side; one without a slope is vertical.
double SideXAt(double y, const cv::Point& from, const cv::Point& to) {
    const int slope = SlopeOf(from, to);
    return slope == 0 ? from.x : from.x + (y - from.y) / slope;
}

bool Contains(const Quad& quad, const cv::Point& point) { return LocatePointInQuad(point, quad).IsInside(); }

GridPosition PositionOf(const PatchInfo& patch) { return {patch.row, patch.col}; }

/// The patch that starts at the corner of `patch` nearest to `point`, as far as the list has it.
GridPosition StartAtNearestCorner(const cv::Point& point, const PatchInfo& patch, const VQ::PatchList& list) {
    const auto neighbour = [&](int down, int right, bool validOnly) {
        return list.FindPatch(patch.row + down, patch.col + right, validOnly);
    };
    const Quad& quad = patch.quad;
    const cv::Point nearest =
        std::ranges::min(quad.Corners(), {}, [&](const cv::Point& corner) { return cv::norm(corner - point); });
    if (nearest == quad.lt) return PositionOf(patch);

    // The start is the patch that begins at the nearest corner: from row 2, column 3, the
    // right-top corner leads to column 4, the left-bottom one to row 3. Where the list has no such
    // neighbour, `patch` itself is the start.
    const PatchInfo* start = nullptr;
    if (nearest == quad.rt) {
        start = neighbour(0, 1, true);
    } else if (nearest == quad.lb) {
        start = neighbour(1, 0, true);
    } else {
        // Here patches that are not valid are accepted too, and the right or the lower neighbour
        // stands in for a missing diagonal one.
        start = neighbour(1, 1, false);
        if (start == nullptr) start = neighbour(0, 1, false);
        if (start == nullptr) start = neighbour(1, 0, false);
    }
    return PositionOf(start != nullptr ? *start : patch);
}

std::optional<GridPosition> FindStartInside(const cv::Point& point, const VQ::PatchList& list) {
    // Relies on the valid patches standing first in the list. Where patches share a side, the
    // first that contains the point wins.
    for (const PatchInfo& patch : std::span(list.patches).first(list.CountValidPatches())) {
        if (Contains(patch.quad, point)) return StartAtNearestCorner(point, patch, list);
    }
    return std::nullopt;
}

/// How far each side of a patch is moved outward.
struct Reach {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

bool Reaches(const PatchInfo& patch, const Reach& reach, const cv::Point& point) {
    const Quad& quad = patch.quad;
    return Contains({quad.lt + cv::Point(-reach.left, -reach.top), quad.rt + cv::Point(reach.right, -reach.top),
                     quad.lb + cv::Point(-reach.left, reach.bottom), quad.rb + cv::Point(reach.right, reach.bottom)},
                    point);
}

enum class Line { Column, Row };

/// The first patch of column or row `index` that `point` reaches, or the next one along where the point lies past its
/// middle.
std::optional<GridPosition> FindStartOnLine(const cv::Point& point, const VQ::PatchList& list, Line line,
                                            uint32_t index, const Reach& reach) {
    const bool isColumn = line == Line::Column;
    for (const PatchInfo& patch : list.patches) {
        if ((isColumn ? patch.col : patch.row) != index || !Reaches(patch, reach, point)) continue;
        const Quad& quad = patch.quad;
        // Doubling the point avoids halving an odd sum: between 100 and 141, 120 is before the
        // middle (240 < 241) and 121 is past it.
        const bool isPastMiddle = isColumn ? 2 * point.y > quad.lt.y + quad.lb.y : 2 * point.x > quad.lt.x + quad.rt.x;
        GridPosition start = PositionOf(patch);
        // Not checked against the size of the list: from a last row 9 this gives row 10.
        if (isPastMiddle) ++(isColumn ? start.row : start.col);
        return start;
    }
    return std::nullopt;
}

std::optional<GridPosition> FindStartOutside(const cv::Point& point, const PointLocation& location,
                                             const VQ::PatchList& list) {
    const int halfWidth = Truncate(0.5 * list.patchSize.width);
    const int halfHeight = Truncate(0.5 * list.patchSize.height);
    if (location.isLeft && location.isAbove) {
        const PatchInfo* first = list.FindPatch(0, 0);
        if (first == nullptr || !Reaches(*first, {.left = halfWidth, .top = halfHeight}, point)) return std::nullopt;
        return PositionOf(*first);
    }
    if (location.isLeft) return FindStartOnLine(point, list, Line::Column, 0, {.left = halfWidth});
    if (location.isAbove) return FindStartOnLine(point, list, Line::Row, 0, {.top = halfHeight});
    if (location.isBelow) return FindStartOnLine(point, list, Line::Row, list.rows - 1, {.bottom = halfHeight});
    // FindStart deals with the inside points, so the right side is what remains here.
    return FindStartOnLine(point, list, Line::Column, list.cols - 1, {.right = halfWidth});
}

}  // namespace

PointLocation LocatePointInQuad(const cv::Point2d& point, const Quad& quad) {
    // The comparisons are strict, so a point that lies exactly on a side counts as inside.
    return {
        .isLeft = point.x<SideXAt(point.y, quad.lt, quad.lb), .isRight = point.x> SideXAt(point.y, quad.rt, quad.rb),
        .isAbove = point.y<SideYAt(point.x, quad.lt, quad.rt), .isBelow = point.y> SideYAt(point.x, quad.lb, quad.rb)};
}

std::optional<Quad> GetOuterQuad(const VQ::PatchList& list) {
    const PatchInfo* lt = list.FindPatch(0, 0);
    const PatchInfo* rt = list.FindPatch(0, list.cols - 1);
    const PatchInfo* lb = list.FindPatch(list.rows - 1, 0);
    const PatchInfo* rb = list.FindPatch(list.rows - 1, list.cols - 1);
    if (!lt || !rt || !lb || !rb) return std::nullopt;
    return Quad{lt->quad.lt, rt->quad.rt, lb->quad.lb, rb->quad.rb};
}

std::optional<GridPosition> FindStart(const cv::Point& corner, const VQ::PatchList& list, const Quad& outer) {
    const PointLocation location = LocatePointInQuad(corner, outer);
    return location.IsInside() ? FindStartInside(corner, list) : FindStartOutside(corner, location, list);
}
