/*
 * Measures, orders, maps and tests corner quads. Mappings go through MapCorners, which keeps each
 * corner in its place; only the homography sorts them anew afterwards. The tests of one figure
 * against a quad come down to IsPointInQuad for each corner.
 */
#include "geometry/quad.h"

#include <algorithm>
#include <utility>

#include "diagnostics/log.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

template <typename Mapping>
Quad MapCorners(const Quad& quad, Mapping map) {
    // Follows the declaration order of Quad; another order would swap corners without a compile
    // error.
    return {map(quad.lt), map(quad.rt), map(quad.lb), map(quad.rb)};
}

cv::Point2d UnitVector(const cv::Point2d& vector) {
    const double length = cv::norm(vector);
    // A zero vector comes back unchanged instead of being divided by 0, so InsetQuad does not move
    // corners along a side without length.
    return length > 0 ? vector / length : vector;
}

/// Twice the area of the triangle that two vectors span. As a double it is exact for any image and cannot overflow.
double DoubledArea(const cv::Point& a, const cv::Point& b) { return std::abs(a.cross(b)); }

}  // namespace

Bounds Quad::BoundingBox() const {
    return {std::min(lt.x, lb.x), std::min(lt.y, rt.y), std::max(rt.x, rb.x), std::max(lb.y, rb.y)};
}

cv::Size CalcQuadSideLengths(const Quad& quad) {
    return {Truncate(cv::norm(quad.rb - quad.lb)), Truncate(cv::norm(quad.lb - quad.lt))};
}

Quad SortQuadCorners(const Quad& quad) {
    std::array corners = {quad.lt, quad.lb, quad.rt, quad.rb};
    // Stable, so corners with equal x keep their given order and the result is reproducible.
    std::ranges::stable_sort(corners, {}, &cv::Point::x);
    // These are references into the array, so the swaps below reorder the array itself.
    auto& [lt, lb, rt, rb] = corners;
    if (lb.y < lt.y) std::swap(lt, lb);
    if (rb.y < rt.y) std::swap(rt, rb);
    return {lt, rt, lb, rb};
}

Quad InsetQuad(const Quad& paper) {
    const cv::Point2d across = UnitVector(paper.rt - paper.lt);
    const cv::Point2d down = UnitVector(paper.lb - paper.lt);
    const auto move = [&](const cv::Point2d& corner, int rightward, int downward) {
        // The top and left sides set the directions for all four corners. If the top runs along
        // (0.8, 0.6), 10 pixels rightward shift a corner by (8, 6). Rounding comes once, after
        // both shifts.
        return RoundPoint(corner + rightward * across + downward * down);
    };
    return {.lt = move(paper.lt, gl_nPaperMarginLeft, gl_nPaperMarginTop),
            .rt = move(paper.rt, -gl_nPaperMarginRight, gl_nPaperMarginTop),
            .lb = move(paper.lb, gl_nPaperMarginLeft, -gl_nPaperMarginBottom),
            .rb = move(paper.rb, -gl_nPaperMarginRight, -gl_nPaperMarginBottom)};
}

void PrintQuad(const Quad& quad, const char* prefix, const char* suffix) {
    Log_printf_("%s[LT(%d %d) RT(%d %d) LB(%d %d) RB(%d %d)]%s", prefix, quad.lt.x, quad.lt.y, quad.rt.x, quad.rt.y,
                quad.lb.x, quad.lb.y, quad.rb.x, quad.rb.y, suffix);
}

Quad TransformQuad(const Quad& quad, const cv::Matx23d& m) {
    return MapCorners(quad, [&](const cv::Point& corner) { return TruncatePoint(TransformPoint(corner, m)); });
}

void TransformVectors(std::span<cv::Point2d> vectors, const cv::Matx23d& m) {
    // Both coordinates are computed before the assignment; storing x first would spoil y.
    for (cv::Point2d& v : vectors) v = {m(0, 0) * v.x + m(0, 1) * v.y, m(1, 0) * v.x + m(1, 1) * v.y};
}

Quad TransformQuadByHomography(const Quad& quad, const cv::Matx33d& homography) {
    return SortQuadCorners(MapCorners(quad, [&](const cv::Point& corner) {
        const cv::Vec3d mapped = homography * cv::Vec3d(corner.x, corner.y, 1);
        // Dividing by the third component returns to the plane: (20, 10, 2) becomes (10, 5).
        return RoundPointHalfAway({mapped[0] / mapped[2], mapped[1] / mapped[2]});
    }));
}

cv::Point2d CalcFootOfPerpendicular(const cv::Point2d& p1, const cv::Point2d& p2, const cv::Point2d& q) {
    const cv::Point2d direction = p2 - p1;
    const double squaredLength = direction.dot(direction);
    // Projects q onto the line without limiting the share, so the foot may lie beyond p1 or p2.
    // For p1 (0,0), p2 (10,0) and q (4,3) the share is 40 / 100, and the foot is (4,0).
    const cv::Point2d foot = squaredLength <= 0 ? p1 : p1 + (q - p1).dot(direction) / squaredLength * direction;
    Log_printf_("%s(p1(%G %G) p2(%G %G) q(%G %G)) -> foot(%G %G)\n", "CalcFootOfPerpendicular", p1.x, p1.y, p2.x, p2.y,
                q.x, q.y, foot.x, foot.y);
    Log_printf_("  dp(%G %G) dp2:%G\n", direction.x, direction.y, squaredLength);
    return foot;
}

bool IsPointInQuad(const Quad& quad, const cv::Point& point) {
    // Inside, the four triangles between the point and the sides tile the quad; outside, they cover more.
    constexpr double kTolerance = 1e-5;
    // From here the names stand for the vectors from each corner to the point.
    const auto [lt, rt, lb, rb] = MapCorners(quad, [&](const cv::Point& corner) { return point - corner; });
    const double triangles = DoubledArea(lt, lb) + DoubledArea(lb, rb) + DoubledArea(rb, rt) + DoubledArea(rt, lt);
    // The cross product of the diagonals is twice the quad's area. In a 10 x 10 square it is 200:
    // the centre gives 4 x 50 = 200 and is inside, while a point 5 to the right of the square at
    // mid-height gives 300.
    return std::abs(DoubledArea(quad.lt - quad.rb, quad.lb - quad.rt) - triangles) < kTolerance;
}

QuadRelation RelationOfQuadToQuad(const Quad& quad, const Quad& other) {
    const auto corners = other.Corners();
    const auto isInside = [&](const cv::Point& corner) { return IsPointInQuad(quad, corner); };
    // Only corners of `other` are tested, so a figure that encloses or crosses the quad with no
    // corner in it counts as Outside.
    if (std::ranges::all_of(corners, isInside)) return QuadRelation::Inside;
    return std::ranges::any_of(corners, isInside) ? QuadRelation::Partly : QuadRelation::Outside;
}

QuadRelation RelationOfRectToQuad(const Quad& quad, const cv::Rect& rect) {
    return RelationOfQuadToQuad(quad, Quad::Of({rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}));
}
