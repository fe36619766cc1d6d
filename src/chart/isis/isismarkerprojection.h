// Reads the positioning markers of an iSis chart from a projection: the width of the ink in each row of pixels.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "chart/isis/isisbar.h"
#include "chart/isis/isispositioningmarker.h"

/// For each row of a binary image the longest run of set pixels, small breaks bridged; 0 for a row of many runs, which
/// is text or noise.
std::vector<int> GetLongestHorizontalRuns(const cv::Mat& binary);

/// The markers in a projection whose first value is that of sheet row `projOffset`. Their x is not set.
iSisPositioningMarkerList ExtractPosMarkersFromVProjImage(BarPos barPos, int projOffset, std::vector<int> projection);

/// Removes the markers of an odd size, as long as they are only one or two. The one next to the bar always stays.
void AnalyzePositioningMarkerList(BarPos barPos, iSisPositioningMarkerList& list);
