// What the plain white backing at the start of a scan reveals about the sensor: the gain of each element, and the
// elements that are dirty or dead.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "diagnostics/algoresult.h"

constexpr int kNoColumn = -1;

/// Neighbouring spoiled columns. All values are columns of the image, and ranges include both ends.
struct NoiseLineRange {
    int noiseFirst;
    int noiseLast;
    int validLeft;  ///< The nearest good column on either side; at the image's border, that of the other side.
    int validRight;
    int tierFirst = kNoColumn;  ///< The sharp-edged core of a wide range, when it has one.
    int tierLast = kNoColumn;

    int Width() const { return noiseLast - noiseFirst + 1; }
    bool operator==(const NoiseLineRange&) const = default;
};
using NoiseLineRanges = std::vector<NoiseLineRange>;

class DetectLineNoise {
public:
    /// Evens out the columns of a CV_8UC1 scan in place, by gains that make its first 5 mm uniform. Saturated pixels
    /// stay as they are, and no other pixel becomes one.
    static void CalibrateCisImage(cv::Mat& cis);

    /// The rows that ExtractShadingAreaEx takes.
    static int ShadingAreaHeight();

    /// Takes the first 2 mm of a CV_8UC1 scan as the shading area. FAILURE when the scan is shorter.
    AlgoResult ExtractShadingAreaEx(const cv::Mat& cis);

    /// The columns that stray from the average of the shading area, from left to right.
    NoiseLineRanges ExtractInvalidPixels() const;

private:
    cv::Mat shadingImage_;  ///< Shares the scan's pixels.
};
