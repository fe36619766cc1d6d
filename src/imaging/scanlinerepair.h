// The repair of the lines of a scan that arrived without content.
#pragma once

#include <opencv2/core.hpp>

#include "diagnostics/algoresult.h"

struct ScanlineRepair {
    AlgoResult result = AlgoResult::SUCCESS;  ///< INVALID_INPUT_IMAGE when there is no good line at all.
    unsigned badScanlines = 0;
    unsigned saturatedPixels = 0;

    bool HasChangedImage() const { return badScanlines > 0 || saturatedPixels > 0; }
};

/// In a CV_8UC1 image, replaces each line that is of a single value by a blend of the good lines around it, and turns
/// 255 into 254, which keeps 255 for the margins.
ScanlineRepair CheckAndFixInputImage(cv::Mat& image);
