/*
 * Turns the lines of one edge image into points that can be found again in another. Extraction
 * probes the reference diagonally, since a diagonal crosses vertical and horizontal lines alike.
 * The points are then transformed into the scan's pixels, where the search expects them, and
 * paired with the strongest edge nearby. Both of these steps change the list in place, so they can
 * be repeated with a better transform.
 */
#include "alignment/gridcrosspoints.h"

#include <algorithm>
#include <optional>

#include "geometry/rounding.h"

namespace {

/// Weaker pixels of the scan's edge image are no line.
constexpr int kEdgeLevelMin = 10;

cv::Point StepAlong(Axis axis) { return axis == Axis::X ? cv::Point(1, 0) : cv::Point(0, 1); }

int LevelAt(const cv::Mat1b& image, const cv::Point& point) {
    return cv::Rect(0, 0, image.cols, image.rows).contains(point) ? image(point) : 0;
}

// The values are whole before they are truncated, so nothing is lost; in the default rounding mode
// 2.5 becomes 2 and 3.5 becomes 4.
cv::Point RoundPointHalfEven(const cv::Point2f& point) {
    return TruncatePoint({std::nearbyint(point.x), std::nearbyint(point.y)});
}

std::vector<int> FindArms(const cv::Mat1b& edges, const cv::Point& point, Axis axis) {
    constexpr int kArmLengthMax = 25;
    constexpr size_t kArmCountMax = 2;
    std::vector<int> arms;
    for (int length = 1; length <= kArmLengthMax; ++length) {
        for (const int arm : {length, -length}) {
            // Nearest first, and at equal distance the right or lower one. Both arms may lie on
            // one side: lines at 3, 5 and -9 give 3 and 5.
            if (LevelAt(edges, point + arm * StepAlong(axis)) != 0) arms.push_back(arm);
            if (arms.size() == kArmCountMax) return arms;
        }
    }
    return arms;
}

/// Walks down and to the right, from `start` until it passes `last` on either axis.
void Probe(const cv::Mat1b& edges, const cv::Point& start, const cv::Point& last, GridCrossLists& lists) {
    for (cv::Point point = start; point.x <= last.x && point.y <= last.y; point += cv::Point(1, 1)) {
        if (LevelAt(edges, point) == 0) continue;
        // A diagonal passes several pixels of a thick line, but only one becomes a point: on a
        // vertical line in columns 10 to 12 it is the one at 12, with nothing to its right. Where
        // two lines cross, both tests hold and no point is made.
        const bool runsUp = LevelAt(edges, point - StepAlong(Axis::Y)) != 0;
        const bool runsRight = LevelAt(edges, point + StepAlong(Axis::X)) != 0;
        if (runsUp && !runsRight) lists.x.push_back({point, FindArms(edges, point, Axis::X)});
        if (runsRight && !runsUp) lists.y.push_back({point, FindArms(edges, point, Axis::Y)});
    }
}

void ExtractGridCrossPointsInRect(const cv::Mat1b& edges, const RectPatch& rect, GridCrossLists& lists) {
    constexpr int kProbeSpacing = 10;  // pixels
    // Starts one pixel outside, so that a line on the border of the rectangle is met too; LevelAt
    // copes with a coordinate of -1.
    const cv::Point first = rect.lt - cv::Point(1, 1);
    const cv::Point last(std::min(rect.rb.x, edges.cols - 1), std::min(rect.rb.y, edges.rows - 1));
    for (int x = first.x; x <= last.x; x += kProbeSpacing) Probe(edges, {x, first.y}, last, lists);
    // Begins one spacing down, because the probe from the corner has already run.
    for (int y = first.y + kProbeSpacing; y <= last.y; y += kProbeSpacing) Probe(edges, {first.x, y}, last, lists);
}

/// The first offset within `radius` at which `level` is highest.
template <typename Level>
int FindStrongestOffset(int radius, const Level& level) {
    int strongest = -radius;
    int highest = level(strongest);
    for (int offset = -radius + 1; offset <= radius; ++offset) {
        if (const int candidate = level(offset); candidate > highest) {
            highest = candidate;
            strongest = offset;
        }
    }
    return strongest;
}

/// For a lone line: the middle of the first run of the highest level.
std::optional<cv::Point> FindPlateauCenter(const cv::Mat1b& edges, const cv::Point& point, Axis axis, int radius) {
    const cv::Point step = StepAlong(axis);
    // Reads without a bounds check, so the point has to be at least `radius` away from the image
    // border.
    const auto level = [&](int offset) -> int { return edges(point + offset * step); };
    const int first = FindStrongestOffset(radius, level);
    if (level(first) < kEdgeLevelMin) return std::nullopt;
    int last = first;
    while (last < radius && level(last + 1) == level(first)) ++last;
    // Equal levels at offsets 4 to 6 give 5; at 4 to 5 the half pixel is rounded to even.
    return RoundPointHalfEven(cv::Point2f(2 * point + (first + last) * step) / 2);
}

/// For a line with close neighbours: the place where it and they together meet the most edge.
std::optional<cv::Point> FindLinePattern(const cv::Mat1b& edges, const GridCrossPoint& point, Axis axis, int radius) {
    const auto at = [&](int offset) { return point.pt + offset * StepAlong(axis); };
    const cv::Point found = at(FindStrongestOffset(radius, [&](int offset) {
        int sum = edges(at(offset));
        // An arm can reach beyond `radius` and so out of the image, hence LevelAt.
        for (const int arm : point.arms) sum += LevelAt(edges, at(offset + arm));
        return sum;
    }));
    // The sum may peak on the neighbours alone, so the line itself has to be there as well.
    if (edges(found) < kEdgeLevelMin) return std::nullopt;
    return found;
}

}  // namespace

GridCrossLists ExtractGridCrossPoints(const cv::Mat1b& edges, std::span<const RectPatch> rects) {
    GridCrossLists lists;
    for (const RectPatch& rect : rects) ExtractGridCrossPointsInRect(edges, rect, lists);
    return lists;
}

void TransformGridCrossPoints(const cv::Matx33d& m, GridCrossPoints& points) {
    for (GridCrossPoint& point : points) {
        const cv::Vec3f mapped = m * cv::Vec3d(point.pt.x, point.pt.y, 1);
        // The arms are not transformed, which fits only while the transform hardly changes the
        // scale.
        point.pt = RoundPointHalfEven({mapped[0] / mapped[2], mapped[1] / mapped[2]});
    }
}

void SearchGridCrossPointsInCis(Axis axis, int radius, const cv::Mat1b& edges, GridCrossPoints& points,
                                Correspondences& pairs) {
    // Keeps every offset inside the image: with 1000 columns and a radius of 40, x may run from 40
    // to 959.
    const cv::Rect searchable(radius, radius, edges.cols - 2 * radius, edges.rows - 2 * radius);
    GridCrossPoints kept;
    for (GridCrossPoint& point : points) {
        if (!searchable.contains(point.pt)) continue;
        const std::optional<cv::Point> found = point.arms.empty() ? FindPlateauCenter(edges, point.pt, axis, radius)
                                                                  : FindLinePattern(edges, point, axis, radius);
        if (!found) continue;
        // The source is the transformed position, so a fit on the pairs gives a correction to be
        // applied after the transform. Pairs are appended, which lets both axes share one list.
        pairs.source.emplace_back(point.pt);
        pairs.found.emplace_back(*found);
        kept.push_back(std::move(point));
    }
    points = std::move(kept);
}
