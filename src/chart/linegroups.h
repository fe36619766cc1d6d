// Edge lines that lie too close together to enclose a patch, such as the two sides of a gap, taken as one boundary.
#pragma once

#include <span>
#include <vector>

#include "geometry/lineequation.h"

struct LineGroup {
    std::span<LineEquation> lines;  ///< At least one.
    int nPatches = 0;               ///< Between this group and the next one of the chain.
    LineFlags flags = 0;            ///< kLineBoundary for a link of the chain, kLineNoise for a group that is none.

    /// Ends the patch before the group.
    LineEquation& First() const { return lines.front(); }

    /// Starts the patch behind the group.
    LineEquation& Last() const { return lines.back(); }

    bool IsChained() const { return (flags & kLineBoundary) != 0; }
    bool IsNoise() const { return (flags & kLineNoise) != 0; }
    void MarkNoise();
};

/// Divides `lines`, which are sorted by intercept, into groups no wider than `maxGapSize` pixels, joining the closest
/// neighbours first, and numbers lines and groups. A single line makes no group.
std::vector<LineGroup> CreateLineGroups(std::span<LineEquation> lines, double maxGapSize);

/// Writes the groups to the log.
void PrintLineGroups(std::span<const LineGroup> groups, const char* title);
