// Measures a chart's typical patch and gap sizes on the distances between its edge lines.
#pragma once

#include <span>

#include "geometry/patchmetrics.h"
#include "imaging/houghbin.h"

namespace PatchMetricsAnalyses {

/// The lines of each direction are sorted by rho.
PatchMetrics Analyze(std::span<const HoughBin> verticalLines, std::span<const HoughBin> horizontalLines);

}  // namespace PatchMetricsAnalyses
