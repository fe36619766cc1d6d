// The corner quad that describes a sheet, a chart area or a patch, and the geometry of points and quads.
#pragma once

#include <array>
#include <opencv2/core/types.hpp>
#include <span>

#include "geometry/bounds.h"

/// The coordinate of a point that has not been set.
constexpr int kNoCoordinate = -10'000'000;

inline cv::Point InvalidPoint() { return {kNoCoordinate, kNoCoordinate}; }

/// Four corners in pixels; all zero until set.
struct Quad {
    cv::Point lt;
    cv::Point rt;
    cv::Point lb;
    cv::Point rb;

    static Quad Of(const Bounds& bounds) {
        const auto [left, top, right, bottom] = bounds;
        return {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    }

    std::array<cv::Point, 4> Corners() const { return {lt, rt, lb, rb}; }

    /// The corners in the order in which one walks around them.
    std::array<cv::Point, 4> Outline() const { return {lt, rt, rb, lb}; }

    /// The outer one of the two corners on each side.
    Bounds BoundingBox() const;

    bool operator==(const Quad&) const = default;
};

/// The width is the length of the bottom side and the height that of the left side, both truncated.
cv::Size CalcQuadSideLengths(const Quad& quad);

/// Gives four points in any order their places: the two leftmost are the left side, the upper one of a side its top.
Quad SortQuadCorners(const Quad& quad);

/// The part of the paper that the head can reach.
Quad InsetQuad(const Quad& paper);

/// Writes the corners to the log.
void PrintQuad(const Quad& quad, const char* prefix, const char* suffix = "\n");

// Mapping.

inline cv::Point2d TransformPoint(const cv::Point2d& point, const cv::Matx23d& m) {
    return {m(0, 0) * point.x + m(0, 1) * point.y + m(0, 2), m(1, 0) * point.x + m(1, 1) * point.y + m(1, 2)};
}

/// Truncates each coordinate toward zero.
Quad TransformQuad(const Quad& quad, const cv::Matx23d& m);

/// Applies the linear part of `m` in place, without its shift.
void TransformVectors(std::span<cv::Point2d> vectors, const cv::Matx23d& m);

/// Rounds each coordinate half away from zero, and sorts the corners anew.
Quad TransformQuadByHomography(const Quad& quad, const cv::Matx33d& homography);

/// The point of the line through `p1` and `p2` that is nearest to `q`; `p1` when the two coincide.
cv::Point2d CalcFootOfPerpendicular(const cv::Point2d& p1, const cv::Point2d& p2, const cv::Point2d& q);

// Containment. Exact for convex quads; a point on an edge is inside.

bool IsPointInQuad(const Quad& quad, const cv::Point& point);

/// How many corners of a figure lie in a quad.
enum class QuadRelation { Inside = 0, Partly = 1, Outside = 2 };

QuadRelation RelationOfQuadToQuad(const Quad& quad, const Quad& other);

/// The corners tested are those at x + width and y + height, one pixel beyond the rectangle.
QuadRelation RelationOfRectToQuad(const Quad& quad, const cv::Rect& rect);
