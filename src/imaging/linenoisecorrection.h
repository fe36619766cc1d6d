// Repairs the columns of a scan that DetectLineNoise found spoiled.
#pragma once

#include <opencv2/core.hpp>

#include "imaging/detectlinenoise.h"

class LineNoiseCorrection {
public:
    /// A range up to `nThresLineNoiseWidthMax` columns wide is replaced as a whole; of a wider one only the second
    /// tier.
    explicit LineNoiseCorrection(int nThresLineNoiseWidthMax);

    /// Repairs a CV_8UC1 image in place, range after range.
    void LineNoiseModification(cv::Mat& image, const NoiseLineRanges& ranges) const;

private:
    int nThresLineNoiseWidthMax_;
};
