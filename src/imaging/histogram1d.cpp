/*
 * Counts pixels by grey level, sharing large images among threads, and reads peaks, a median and a
 * threshold from the counts. Some functions look for the largest of a row of float bins, others
 * work on integer counts with cumulative or sliding sums. No state outlives a call, apart from the
 * bins that a Histogram holds.
 */
#include "imaging/histogram1d.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "diagnostics/log.h"
#include "imaging/parallelblocks.h"
#include "imaging/utilfuncs.h"

namespace {

GreyCounts CountGreyLevels(const cv::Mat& image) {
    CV_Assert(image.type() == CV_8UC1);
    constexpr size_t kParallelPixelsMin = 1 << 20;
    // Neighbouring pixels are mostly equal. Counted in different lanes, they need not wait for each other.
    constexpr int kLanes = 4;
    const int width = image.cols;
    GreyCounts counts{};
    std::mutex countsMutex;  // guards counts
    const auto countRows = [&](const cv::Range& rows) {
        uint32_t lanes[kLanes * kGreyLevels] = {};
        for (int y = rows.start; y < rows.end; ++y) {
            const uint8_t* row = image.ptr(y);
            int x = 0;
            for (; x + kLanes <= width; x += kLanes) {
                for (int lane = 0; lane < kLanes; ++lane) ++lanes[lane * kGreyLevels + row[x + lane]];
            }
            for (; x < width; ++x) ++lanes[row[x]];
        }
        const std::scoped_lock lock(countsMutex);
        // Folds the lanes together by level: index 522 is lane 2, level 10, and 522 % 256 = 10.
        // Each range of rows takes the lock once, after its counting is done.
        for (size_t i = 0; i < std::size(lanes); ++i) counts[i % kGreyLevels] += lanes[i];
    };
    if (image.total() >= kParallelPixelsMin) {
        ParallelFor({0, image.rows}, countRows);
    } else {
        countRows({0, image.rows});
    }
    return counts;
}

void LogPeaks(const HistogramPeaks& found) {
    if (!Log_isOpen()) return;
    std::string list;
    for (const int peak : found.peaks) list += Format("%s%u:%u", list.empty() ? "" : " ", peak, found.movingSum[peak]);
    Log_printf_("Peaks[%s]\n", list.c_str());
    Log_printf_("%s(MovingSum:%u) -> hasPeak:%d (MaxPeak:%d:%u)\n", "Histogram_FindPeaks", kMovingSumWidth,
                !found.peaks.empty(), found.maxPeak, found.movingSum[found.maxPeak]);
}

/// The pixels on one side of a threshold.
struct PixelClass {
    uint64_t count = 0;
    uint64_t levelSum = 0;

    void Add(size_t level, uint32_t pixels) {
        count += pixels;
        levelSum += level * pixels;
    }

    double Mean() const { return static_cast<double>(levelSum) / static_cast<double>(count); }
};

// Leaves out the division by the squared total, which is the same for every split and so does not
// move the maximum. An empty class scores 0 before Mean can divide by zero.
double InterClassVariance(const PixelClass& lower, const PixelClass& all) {
    const PixelClass upper = {all.count - lower.count, all.levelSum - lower.levelSum};
    if (lower.count == 0 || upper.count == 0) return 0;
    const double distance = lower.Mean() - upper.Mean();
    return static_cast<double>(lower.count) * static_cast<double>(upper.count) * (distance * distance);
}

}  // namespace

Histogram::Histogram(const cv::Mat& grey) {
    const GreyCounts counts = CountGreyLevels(grey);
    hist.assign(counts.begin(), counts.end());
    hist[kWhite] = 0;
}

Histogram::Histogram(const std::vector<float>& values, int histSize, float low, float high) : hist(histSize) {
    if (values.empty()) return;
    cv::Mat bins;
    cv::calcHist(std::vector{cv::Mat(values)}, {0}, cv::noArray(), bins, {histSize}, {low, high});
    bins.copyTo(hist);
}

void Histogram::Smooth() {
    // Read from a copy, so that a bin already smoothed does not feed the next: 0, 8, 0 between
    // zeros becomes 2, 4, 2.
    const std::vector<float> old = hist;
    for (size_t i = 1; i + 1 < old.size(); ++i) {
        hist[i] = static_cast<float>(0.5 * (0.5 * old[i - 1] + old[i] + 0.5 * old[i + 1]));
    }
}

int GetHistogramPeakBin(std::span<const float> hist) {
    return static_cast<int>(std::ranges::max_element(hist) - hist.begin());
}

int GetHistogramNthPeakBin(std::span<const float> hist, int n) {
    std::vector<float> rest(hist.begin(), hist.end());
    for (int i = 0; i < n; ++i) rest[GetHistogramPeakBin(rest)] = 0;
    return GetHistogramPeakBin(rest);
}

// Walks down from the brightest bin. With a largest bin of 100 and a ratio of 0.2, it stops at the
// first bin above 20, goes on to the first below 10, and takes the largest bin from there up.
// `hist` must hold at least one bin; if all are zero, the result is level 0 with value 0.
std::optional<HistogramLevel> FindHistogramUpperLevel(std::span<const float> hist, double ratio) {
    const double threshold = hist[GetHistogramPeakBin(hist)] * ratio;
    int bin = static_cast<int>(hist.size()) - 1;
    while (bin > 0 && hist[bin] <= threshold) --bin;
    if (bin == 0 && hist[bin] > threshold) return std::nullopt;

    // On down to the foot of that peak, so that a higher but darker one is left out.
    while (bin > 0 && hist[bin] >= threshold * 0.5) --bin;
    // The bins passed over at the bright end did not exceed the threshold, so searching up to the
    // end still finds this peak. The index found counts from `bin`, hence the sum.
    const int level = bin + GetHistogramPeakBin(hist.subspan(bin));
    return HistogramLevel{level, static_cast<uint32_t>(hist[level])};
}

bool ClearHistogramAbove(std::span<float> hist, int level) {
    if (hist.size() < kGreyLevels) return false;
    std::fill(hist.begin() + std::clamp(level, 0, kGreyLevels), hist.begin() + kGreyLevels, 0.0F);
    return true;
}

GreyCounts CalcRectAreaAverageAndHistogram(const cv::Mat& image, const Bounds& rect) {
    return CountGreyLevels(image(rect.Rect()));
}

double Histogram_MedianLevel(const GreyCounts& hist) {
    const double half = std::accumulate(hist.begin(), hist.end(), 0.0) / 2;
    if (half == 0) return 0;
    double below = 0;
    int level = 0;
    while (below + hist[level] < half) below += hist[level++];
    // A level reaches from half below its number to half above. Four pixels, all at level 10, give
    // half = 2 and below = 0, hence 10 - 0.5 + 2 / 4 = 10.
    return level - 0.5 + (half - below) / std::max<double>(hist[level], 1);
}

MovingSum CalcHistogramMovingSum(const GreyCounts& hist) {
    MovingSum sums;
    sums[0] = std::accumulate(hist.begin(), hist.begin() + kMovingSumWidth, 0U);
    for (size_t i = 1; i < sums.size(); ++i) sums[i] = sums[i - 1] - hist[i - 1] + hist[i + kMovingSumWidth - 1];
    return sums;
}

HistogramPeaks Histogram_FindPeaks(const GreyCounts& hist) {
    HistogramPeaks found;
    found.movingSum = CalcHistogramMovingSum(hist);
    const MovingSum& sums = found.movingSum;
    const int last = static_cast<int>(sums.size()) - 1;
    for (int k = 1; k <= last; ++k) {
        // Only a rise starts a peak, and the climb goes on over flats: 3, 5, 5, 2 has its peak at
        // the second 5.
        if (sums[k - 1] >= sums[k]) continue;
        while (k < last && sums[k] <= sums[k + 1]) ++k;
        // The first peak is taken even where entry 0, which is no peak, holds a larger sum.
        if (found.peaks.empty() || sums[k] > sums[found.maxPeak]) found.maxPeak = k;
        found.peaks.push_back(k);
    }
    LogPeaks(found);
    return found;
}

int Histogram_OtsuThreshold(std::span<const uint32_t> hist) {
    PixelClass all;
    for (size_t level = 0; level < hist.size(); ++level) all.Add(level, hist[level]);

    PixelClass lower;
    int threshold = 0;
    double best = 0;
    // `lower` holds only the levels before `level` when a split is scored, so the threshold itself
    // belongs to the upper class. Ten pixels at level 2 and ten at 5 score 10 * 10 * 9 = 900 at
    // levels 3 to 5, and the strict comparison keeps 3.
    for (size_t level = 0; level < hist.size(); ++level) {
        if (const double variance = InterClassVariance(lower, all); variance > best) {
            best = variance;
            threshold = static_cast<int>(level);
        }
        lower.Add(level, hist[level]);
    }
    Log_printf_("%s -> %u (Inter-Class SD: %G)\n", "Histogram_OtsuThreshold", threshold,
                all.count > 0 ? std::sqrt(best / static_cast<double>(all.count)) : 0);
    return threshold;
}
