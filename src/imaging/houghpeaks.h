// Picks the lines out of a Hough histogram.
#pragma once

#include <opencv2/core.hpp>

#include "imaging/houghbin.h"

/// The peaks of `hist`, strongest first: each is the centre of gravity of the votes around a maximum, over the angles
/// at which that maximum's line is in focus, with the votes of the maximum. The histogram is used up.
HoughBins PickOutPeakBins(cv::Mat1w hist);
