#include "sheet/localimage/shiftsearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "geometry/parameters.h"

namespace {

/// A trial compares every second pixel of every second line.
constexpr int kSampleStep = 2;

constexpr int kTrialsPerAxis = 2 * gl_nSearchNum + 1;
constexpr double kLargestSquare = 255.0 * 255.0;

int SampleCount(int length) { return (length + kSampleStep - 1) / kSampleStep; }

Bounds Shifted(const Bounds& bounds, const cv::Point& shift) { return Bounds::Of(bounds.Rect() + shift); }

/// Part of an image with its even and its odd columns kept apart and widened to 16 bits, so that the samples of a line
/// lie side by side and one vector instruction squares and adds many differences.
class SamplePlanes {
public:
    /// `origin` is the place of the first of `pixels` in CIS pixels.
    SamplePlanes(const cv::Mat& pixels, const cv::Point& origin) : origin_(origin) {
        for (cv::Mat1s& plane : planes_) plane.create(pixels.rows, SampleCount(pixels.cols));
        for (int y = 0; y < pixels.rows; ++y) {
            const uint8_t* line = pixels.ptr(y);
            const std::array samples{planes_[0][y], planes_[1][y]};
            for (int x = 0; x < pixels.cols; ++x) samples[x % kSampleStep][x / kSampleStep] = line[x];
        }
    }

    /// The pixel at `point`, followed by every second one to its right.
    const int16_t* SamplesFrom(const cv::Point& point) const {
        const cv::Point local = point - origin_;
        return planes_[local.x % kSampleStep][local.y] + local.x / kSampleStep;
    }

private:
    cv::Point origin_;
    std::array<cv::Mat1s, kSampleStep> planes_;
};

/// Exact for up to 33,025 samples, far more than a line has.
int32_t SumOfSquaredDifferences(const int16_t* first, const int16_t* second, int count) {
    int32_t sum = 0;
#pragma GCC unroll 4
    for (int i = 0; i < count; ++i) {
        const auto difference = static_cast<int16_t>(first[i] - second[i]);
        sum += difference * difference;
    }
    return sum;
}

/// A cell of the first scan and the part of the band that the trials can lay over it.
struct Comparison {
    Bounds cell;
    SamplePlanes cellSamples;
    Bounds bandRect;
    SamplePlanes bandSamples;

    /// With the band moved by `shift`; nothing when it then misses the cell.
    std::optional<double> ConcordanceAt(const cv::Point& shift) const {
        const Bounds overlap = Shifted(bandRect, shift).ClippedTo(cell);
        if (overlap.IsEmpty()) return std::nullopt;

        const int perLine = SampleCount(overlap.Width());
        uint64_t sum = 0;
        for (cv::Point start(overlap.left, overlap.top); start.y <= overlap.bottom; start.y += kSampleStep) {
            sum += SumOfSquaredDifferences(cellSamples.SamplesFrom(start), bandSamples.SamplesFrom(start - shift),
                                           perLine);
        }
        const int count = perLine * SampleCount(overlap.Height());
        return 1 - std::sqrt(static_cast<double>(sum) / (count * kLargestSquare));
    }
};

constexpr double kNoConcordance = -1;

cv::Point OffsetOfTrial(int row, int col) { return {col - gl_nSearchNum, row - gl_nSearchNum}; }

cv::Mat1d CalcConcordances(const cv::Mat& cisImage, const Bounds& cell, const LocalImage& band,
                           const cv::Point& baseDelta) {
    cv::Mat1d concordances(kTrialsPerAxis, kTrialsPerAxis, kNoConcordance);
    const Bounds reach = Shifted(cell.GrownBy(gl_nSearchNum), baseDelta).ClippedTo(band.Rect());
    if (reach.IsEmpty()) return concordances;

    const Comparison comparison{cell, SamplePlanes(cisImage(cell.Rect()), cell.Rect().tl()), reach,
                                SamplePlanes(band.pixels(reach.Rect() - cv::Point(0, band.top)), reach.Rect().tl())};
#pragma omp parallel for schedule(static)
    for (int row = 0; row < kTrialsPerAxis; ++row) {
        for (int col = 0; col < kTrialsPerAxis; ++col) {
            const cv::Point shift = OffsetOfTrial(row, col) - baseDelta;
            concordances(row, col) = comparison.ConcordanceAt(shift).value_or(kNoConcordance);
        }
    }
    return concordances;
}

}  // namespace

ShiftMatch SearchShift(const cv::Mat& cisImage, const Bounds& cell, const LocalImage& band,
                       const cv::Point& baseDelta) {
    const cv::Mat1d concordances = CalcConcordances(cisImage, cell, band, baseDelta);
    ShiftMatch match{.baseDelta = baseDelta, .delta = baseDelta};
    for (const double concordance : concordances) {
        if (concordance == kNoConcordance) continue;
        match.concordanceMin = std::min(match.concordanceMin, concordance);
        match.concordanceMax = std::max(match.concordanceMax, concordance);
    }
    if (!match.IsValid()) return match;

    cv::Point best;
    for (int row = 0; row < kTrialsPerAxis; ++row) {
        for (int col = 0; col < kTrialsPerAxis; ++col) {
            if (concordances(row, col) != match.concordanceMax) continue;
            const cv::Point offset = OffsetOfTrial(row, col);
            if (match.bestPoints++ == 0 || offset.dot(offset) < best.dot(best)) best = offset;
        }
    }
    match.delta = baseDelta - best;
    return match;
}
