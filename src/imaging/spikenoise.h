// Spikes: thin lines, such as crop marks and what is left of a streak, that hang on to a chart and widen its box.
#pragma once

#include <opencv2/core.hpp>

#include "diagnostics/algoresult.h"
#include "imaging/arealabeling.h"

/// Cuts the spikes off every large, compact area of the binary `image`, which `labeling` describes, and grows the whole
/// foreground by a pixel. When there was such an area, labels the image again at `reduceRatio`.
AlgoResult RelabelingAfterDeletingSpikeNoise(AreaLabeling& labeling, cv::Mat& image, double reduceRatio);
