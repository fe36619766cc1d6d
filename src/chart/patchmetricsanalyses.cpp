#include "chart/patchmetricsanalyses.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "diagnostics/log.h"
#include "geometry/parameters.h"
#include "imaging/histogram1d.h"

namespace PatchMetricsAnalyses {
namespace {

constexpr int kBinCount = 80;
constexpr double kBinWidthMm = 0.5;

/// Distances between neighbouring lines in millimetres, each with the votes of its two lines.
struct Samples {
    std::vector<float> sizes;
    std::vector<int> weights;
};

/// The sum is kept in 16 bits; it only breaks ties.
uint16_t WeightOfBin(const Samples& samples, int bin) {
    uint16_t weight = 0;
    for (size_t i = 0; i < samples.sizes.size(); ++i) {
        const float size = samples.sizes[i];
        if (size >= bin * kBinWidthMm && size < (bin + 1) * kBinWidthMm) weight += samples.weights[i];
    }
    return weight;
}

int BinOf(float size) { return static_cast<int>(size / kBinWidthMm); }

/// Whether two neighbouring sizes of about bin `smaller` add up to about bin `larger`, within a bin each. The larger
/// is then two patches whose common edge showed there and not elsewhere, as between two patches of nearly one ink.
bool ShowsItsHalves(const Samples& samples, int larger, int smaller) {
    const auto isNear = [](float size, int bin) { return std::abs(BinOf(size) - bin) <= 1; };
    for (size_t i = 1; i < samples.sizes.size(); ++i) {
        const float first = samples.sizes[i - 1];
        const float second = samples.sizes[i];
        if (isNear(first, smaller) && isNear(second, smaller) && isNear(first + second, larger)) return true;
    }
    return false;
}

/// The fullest bin, each counted together with its fuller neighbour: sizes that straddle a bin edge split in two, and
/// the two halves must not lose to a class of fewer sizes that fits into one bin. Of two equally full ones the smaller
/// when the larger shows its halves, else that with the stronger lines, and failing that the larger size.
int PickPeakBin(const Samples& samples) {
    const Histogram histogram(samples.sizes, kBinCount, 0, kBinCount * kBinWidthMm);
    const std::vector<float>& hist = histogram.hist;
    std::vector<float> withNeighbour(hist.size());
    for (size_t bin = 0; bin < hist.size(); ++bin) {
        const float before = bin > 0 ? hist[bin - 1] : 0;
        const float after = bin + 1 < hist.size() ? hist[bin + 1] : 0;
        withNeighbour[bin] = hist[bin] > 0 ? hist[bin] + std::max(before, after) : 0;
    }
    const int first = GetHistogramNthPeakBin(withNeighbour, 0);
    const int second = GetHistogramNthPeakBin(withNeighbour, 1);
    if (withNeighbour[first] != withNeighbour[second]) return first;
    const auto [smaller, larger] = std::minmax(first, second);
    if (ShowsItsHalves(samples, larger, smaller)) return smaller;
    return WeightOfBin(samples, first) > WeightOfBin(samples, second) ? first : second;
}

/// The mean of the sizes that lie near the lower edge of the peak bin.
MeanSize AnalyzeHistogram(const Samples& samples) {
    constexpr int kReach = 2;  // bins
    const int peak = PickPeakBin(samples);
    double sum = 0;
    int count = 0;
    for (const float size : samples.sizes) {
        if (size <= (peak - kReach) * kBinWidthMm || size >= (peak + kReach) * kBinWidthMm) continue;
        sum += size;
        ++count;
    }
    return {sum / count, count};
}

/// `bars` flags the bands that are no patches, if any.
MeanSize CollectSizes(std::span<const HoughBin> lines, double minMm, double maxMm, const std::vector<bool>& bars = {}) {
    Samples samples;
    for (size_t i = 1; i < lines.size(); ++i) {
        const double size = static_cast<double>(lines[i].rho - lines[i - 1].rho) / kHoughResRho * kMmPerPixel;
        if (size < minMm || size > maxMm || (i - 1 < bars.size() && bars[i - 1])) continue;
        samples.sizes.push_back(static_cast<float>(size));
        samples.weights.push_back(lines[i - 1].votes + lines[i].votes);
    }
    return samples.sizes.empty() ? MeanSize{} : AnalyzeHistogram(samples);
}

}  // namespace

PatchMetrics Analyze(std::span<const HoughBin> verticalLines, std::span<const HoughBin> horizontalLines,
                     const Bars& bars) {
    PatchMetrics metrics;
    metrics.patchWidth = CollectSizes(verticalLines, kPatchSizeMinMm, kPatchSizeMaxMm, bars.betweenVertical);
    metrics.patchHeight = CollectSizes(horizontalLines, kPatchSizeMinMm, kPatchSizeMaxMm, bars.betweenHorizontal);
    metrics.gapWidth = CollectSizes(verticalLines, kMmPerPixel, kMaxGapSizeRatio * metrics.patchWidth.mean);
    metrics.gapHeight = CollectSizes(horizontalLines, kMmPerPixel, kMaxGapSizeRatio * metrics.patchHeight.mean);
    Log_printf_("%s:\n", "PatchMetricsAnalyses::PatchMetricsAnalyses");
    metrics.PrintSizes();
    return metrics;
}

}  // namespace PatchMetricsAnalyses
