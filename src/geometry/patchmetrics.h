// The typical sizes of a chart's patches and of the gaps between them.
#pragma once

#include "geometry/lineequation.h"

/// The widest gap between patches, as a share of their size.
constexpr double kMaxGapSizeRatio = 0.2;

/// The commonest size among the distances of a chart's edge lines. Both are 0 when no distance qualifies.
struct MeanSize {
    double mean = 0;  ///< In millimetres; on an iSis chart the recognition leaves the pitch in pixels here.
    int count = 0;    ///< The distances that went into the mean.
};

struct PatchMetrics {
    MeanSize patchWidth;
    MeanSize patchHeight;
    MeanSize gapWidth;
    MeanSize gapHeight;

    /// The sizes that lines of one direction enclose: widths between vertical lines, heights between horizontal ones.
    const MeanSize& PatchBetween(LineDirection lines) const {
        return lines == LineDirection::Vertical ? patchWidth : patchHeight;
    }
    const MeanSize& GapBetween(LineDirection lines) const {
        return lines == LineDirection::Vertical ? gapWidth : gapHeight;
    }

    /// Writes the record to the log; PrintSizes leaves out the heading.
    void Print() const;
    void PrintSizes() const;
};
