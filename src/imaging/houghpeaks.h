// Picks the lines out of a Hough histogram.
#pragma once

#include <opencv2/core.hpp>

#include "imaging/houghbin.h"

/// The peaks of `hist`, strongest first: each is the centre of gravity of the votes around a maximum, with the votes
/// of that maximum. The histogram is used up.
HoughBins PickOutPeakBins(cv::Mat1w hist);
