// Separates the white of the paper from everything printed on it, by the peaks of the grey-level histogram.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>

#include "diagnostics/algoresult.h"

/// What the binary image is for. Each use places the threshold differently between the histogram's peaks.
enum class ThresholdRule : uint8_t {
    General = 0,     ///< Just below the paper, so that pale patches count as print.
    IsisMarker = 1,  ///< At the end of the valley above the darkest ink, where there is one.
    QrCode = 2,      ///< Well below the paper: only dark ink counts.
};

struct PaperWhiteOptions {
    double voteRatio = 0.05;       ///< A bin belongs to a peak from this share of the paper peak's height.
    bool smooth = false;           ///< Smooth the histogram first, as that of a small image needs.
    bool clearBrightBins = false;  ///< Ignore the levels from 225 up.
};

class PaperWhiteBinarization {
public:
    explicit PaperWhiteBinarization(const PaperWhiteOptions& options = {}) : options_(options) {}

    /// The level above which a pixel of the CV_8UC1 image is paper.
    uint16_t CalcPaperWhiteThres(const cv::Mat& grey, ThresholdRule rule) const;

    /// In place: print becomes `binValue` and paper 0.
    AlgoResult Exec(cv::Mat& grey, uint8_t binValue, ThresholdRule rule) const;

private:
    PaperWhiteOptions options_;
};
