// Measures a chart's typical patch and gap sizes on the distances between its edge lines.
#pragma once

#include <span>
#include <vector>

#include "geometry/patchmetrics.h"
#include "imaging/houghbin.h"

namespace PatchMetricsAnalyses {

/// Which bands between two neighbouring lines of one direction are bars, and no patches: one flag for each two
/// neighbouring lines, in their order. None when empty.
struct Bars {
    std::vector<bool> betweenVertical;
    std::vector<bool> betweenHorizontal;
};

/// The lines of each direction are sorted by rho. The widths of bars count for no patch's, though they may be a gap's.
PatchMetrics Analyze(std::span<const HoughBin> verticalLines, std::span<const HoughBin> horizontalLines,
                     const Bars& bars = {});

}  // namespace PatchMetricsAnalyses
