// Edge lines across which the image shows no step of level: marks that the scan's noise or the paper's grain lined up
// inside a patch, which part nothing.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "geometry/lineequation.h"

/// For each of `lines` between the first and the last, whether the levels on its two sides, where the edge filter
/// compares them, lie on average less far apart along it than the least step that the filter marks. A boundary across
/// several patches may step up at one and down at the next, so the step is averaged apart inside each band between two
/// neighbouring lines of `across`, or along the whole image with fewer than two of those. A line is stepless where it
/// steps in none of those bands: one that parts two patches may part nothing beside them, as beside a bar across the
/// chart or beyond the end of a short row. The first and the last line bound the print that the chart was cut out for,
/// where a patch nearly as light as the paper steps only a little, and are never stepless. The lines are of the two
/// directions, by increasing intercept, in pixels of the grey `image`.
std::vector<bool> FindSteplessLines(const cv::Mat& image, const LineEquations& lines, const LineEquations& across);
