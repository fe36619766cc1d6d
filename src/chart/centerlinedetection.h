// Finds the centre lines of a chart's rows or columns straight from pairs of edge lines, and fills in the rest at their
// spacing. It serves edited scans and iSis charts. Positions and lengths are in distance bins of the Hough histogram.
#pragma once

#include <optional>
#include <span>

#include "geometry/patchmetrics.h"
#include "imaging/houghlinedetection.h"

struct CenterLines {
    HoughBins lines;      ///< By increasing rho, flagged kLineCentre.
    double interval = 0;  ///< Their spacing.
};

namespace CenterLineDetection {

/// `edgeLines` are those that `detector` found in an image of `imageSize`. Nothing when no two enclose a patch.
std::optional<CenterLines> Exec(const HoughLineDetection& detector, std::span<const HoughBin> edgeLines,
                                const PatchMetrics& metrics, const cv::Size& imageSize);

}  // namespace CenterLineDetection

// The steps.

/// A line half-way between every two neighbours that are `dMeanSize` apart. The tolerance is `defThresh`, and grows by
/// it, twice at most, until there is a line.
HoughBins DetectCenterLines(std::span<const HoughBin> edgeLines, double dMeanSize, int defThresh);

/// The commonest distance of two or more lines.
double DetectCenterLineInterval(std::span<const HoughBin> centerLines);

/// Fills the gaps of one and a half intervals or more, and measures the interval anew.
CenterLines InterpolateCenterLine(const CenterLines& source);

/// Continues the lines at their interval for as long as they stay a fifth of it inside the bounds.
void ExtrapolateCenterLines(CenterLines& centres, int lowBound, int highBound);
