// Bands of one ink between neighbouring edge lines: what tells a bar printed beside a chart, such as a header above a
// strip, from a line of patches. A line of patches changes its ink at every boundary that crosses it; a bar does not.
#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "geometry/axis.h"
#include "geometry/lineequation.h"

/// How far apart the levels of one ink may lie, averaged across a band: less than a light tint lies off the paper. The
/// scan's noise, averaged across the inside of a patch, moves them by a few levels at most.
constexpr double kOneInkSpreadMax = 10;  // grey levels

/// Keeps the edges of a band of print, and the ends of a bar, out of its levels; in pixels.
constexpr int kBandInsideMargin = 12;

/// How far apart the levels along `band` lie, each averaged across it. Averaging across takes out the scan's noise.
/// Nothing when the band is off the 8-bit grey `image`.
std::optional<double> LevelSpreadAlong(const cv::Mat& image, const cv::Rect& band, Axis along);

/// For each two neighbouring `lines`, whether the band between them is one ink along its whole length, from the first
/// of `across` to the last, and across at least one more of them, while another band shows those lines as the
/// boundaries that they are: such a band is a bar, or the bare paper between two lines of isolated patches, and no
/// line of patches. The lines are of the two directions, by increasing intercept, in pixels of the grey `image`.
std::vector<bool> FindBars(const cv::Mat& image, const LineEquations& lines, const LineEquations& across);

/// Takes out the extrapolated `centres` that lie inside a band that `bars` flags between two neighbouring `lines`: no
/// line of patches runs along a bar. All of one direction, measured from one origin.
void DropExtrapolatedCentresOnBars(LineEquations& centres, const LineEquations& lines, const std::vector<bool>& bars);
