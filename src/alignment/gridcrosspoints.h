// Points on the lines between the patches of a reference, and their counterparts in the scan. Both images are grey edge
// images; a pixel outside them counts as 0.
#pragma once

#include <opencv2/core.hpp>
#include <span>
#include <vector>

#include "alignment/transforms.h"
#include "geometry/axis.h"

struct GridCrossPoint {
    cv::Point pt;
    std::vector<int> arms;  ///< The offsets of up to two of the nearest other line pixels across the line.

    bool operator==(const GridCrossPoint&) const = default;
};

using GridCrossPoints = std::vector<GridCrossPoint>;

/// A point on a line tells where the line is only across it, so the two kinds are kept apart.
struct GridCrossLists {
    GridCrossPoints x;  ///< On vertical lines.
    GridCrossPoints y;  ///< On horizontal lines.
};

/// Pairs of positions, by index.
struct Correspondences {
    std::vector<cv::Point2f> source;
    std::vector<cv::Point2f> found;
};

/// Where diagonal probes through the rectangles meet the lines.
GridCrossLists ExtractGridCrossPoints(const cv::Mat1b& edges, std::span<const RectPatch> rects);

/// Rounds to whole pixels, halves to even.
void TransformGridCrossPoints(const cv::Matx33d& m, GridCrossPoints& points);

/// Looks for each point's line within `radius` pixels along `axis`. A point that finds it is added to `pairs`; the
/// others are removed.
void SearchGridCrossPointsInCis(Axis axis, int radius, const cv::Mat1b& edges, GridCrossPoints& points,
                                Correspondences& pairs);
