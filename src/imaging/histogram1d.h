// Histograms of grey levels, and the peaks and thresholds that are read from them.
#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <vector>

#include "geometry/bounds.h"

constexpr int kGreyLevels = 256;

// Histograms of real-valued bins, which can be smoothed.

struct Histogram {
    std::vector<float> hist;

    /// One bin for each level of a CV_8UC1 image. White (255) is not counted, since that is the fill of the margins.
    explicit Histogram(const cv::Mat& grey);

    /// `histSize` equal bins over [low, high).
    Histogram(const std::vector<float>& values, int histSize, float low, float high);

    /// Spreads a quarter of every bin to each neighbour. The first and the last bin stay as they are.
    void Smooth();
};

/// The largest bin; the first of equals.
int GetHistogramPeakBin(std::span<const float> hist);

/// The largest bin once the `n` largest have been emptied.
int GetHistogramNthPeakBin(std::span<const float> hist, int n);

struct HistogramLevel {
    int level = 0;
    uint32_t value = 0;  ///< The height of its bin, truncated.
};

/// The brightest peak that exceeds `ratio` of the largest bin. Nothing when that is bin 0.
std::optional<HistogramLevel> FindHistogramUpperLevel(std::span<const float> hist, double ratio);

/// Empties the bins from `level` on. False, with nothing changed, for a histogram of fewer than kGreyLevels bins.
bool ClearHistogramAbove(std::span<float> hist, int level);

// Histograms of counts.

using GreyCounts = std::array<uint32_t, kGreyLevels>;

/// The count of each level of a CV_8UC1 image within `rect`, which must lie inside it.
GreyCounts CalcRectAreaAverageAndHistogram(const cv::Mat& image, const Bounds& rect);

/// The level that halves the counted pixels, in fractions of a level: each level's pixels are taken to spread evenly
/// over it. 0 when nothing was counted.
double Histogram_MedianLevel(const GreyCounts& hist);

constexpr int kMovingSumWidth = 5;

/// Entry k stands for the kMovingSumWidth levels from k on.
using MovingSum = std::array<uint32_t, kGreyLevels - kMovingSumWidth + 1>;

MovingSum CalcHistogramMovingSum(const GreyCounts& hist);

struct HistogramPeaks {
    MovingSum movingSum{};
    std::vector<int> peaks;  ///< Indices into movingSum, ascending: the end of every rise. Never 0.
    int maxPeak = 0;         ///< The highest of them, the first of equals; 0 when there is none.
};

HistogramPeaks Histogram_FindPeaks(const GreyCounts& hist);

/// Otsu's threshold: the first level of the upper class, or 0 when there are no two classes.
int Histogram_OtsuThreshold(std::span<const uint32_t> hist);
