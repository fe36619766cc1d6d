// Finds the patch of a recognised list at which a defined area starts. All positions are in CIS pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "geometry/patchlist.h"

/// Beyond which sides of a quad a point lies.
struct PointLocation {
    bool isLeft = false;
    bool isRight = false;
    bool isAbove = false;
    bool isBelow = false;

    bool IsInside() const { return !isLeft && !isRight && !isAbove && !isBelow; }
};

/// For quads that are nearly upright: the slope of each side is truncated to a whole number.
PointLocation LocatePointInQuad(const cv::Point2d& point, const Quad& quad);

/// The outer corners of the list's four corner patches; nothing when one of these is missing.
std::optional<Quad> GetOuterQuad(const VQ::PatchList& list);

/// It may lie one row or column beyond the list's last.
struct GridPosition {
    uint16_t row = 0;
    uint16_t col = 0;

    bool operator==(const GridPosition&) const = default;
};

/// The patch whose left-top corner is nearest to `corner`, for a corner on a patch or within half a patch of `outer`.
std::optional<GridPosition> FindStart(const cv::Point& corner, const VQ::PatchList& list, const Quad& outer);
