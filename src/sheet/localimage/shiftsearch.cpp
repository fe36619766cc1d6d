#include "sheet/localimage/shiftsearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "geometry/parameters.h"
#include "imaging/parallelblocks.h"

namespace {

/// A trial compares every second pixel of every second line.
constexpr int kSampleStep = 2;

constexpr int kTrialsPerAxis = 2 * gl_nSearchNum + 1;
constexpr double kLargestSquare = 255.0 * 255.0;

int SampleCount(int length) { return (length + kSampleStep - 1) / kSampleStep; }

Bounds Shifted(const Bounds& bounds, const cv::Point& shift) { return Bounds::Of(bounds.Rect() + shift); }

/// Part of an image split by the parity of its lines and columns, and widened to 16 bits. The samples of a trial then
/// lie side by side, one vector instruction squares and adds many differences, and a trial reads a quarter of the
/// pixels, which stay in the cache from trial to trial.
class SamplePlanes {
public:
    /// `origin` is the place of the first of `pixels` in CIS pixels.
    SamplePlanes(const cv::Mat& pixels, const cv::Point& origin) : origin_(origin) {
        for (int rowParity = 0; rowParity < kSampleStep; ++rowParity) {
            for (int colParity = 0; colParity < kSampleStep; ++colParity) {
                cv::Mat1s& plane = planes_[rowParity][colParity];
                plane.create(SampleCount(pixels.rows - rowParity), SampleCount(pixels.cols - colParity));
                for (int row = 0; row < plane.rows; ++row) {
                    const uint8_t* line = pixels.ptr(row * kSampleStep + rowParity) + colParity;
                    for (int col = 0; col < plane.cols; ++col) plane(row, col) = line[col * kSampleStep];
                }
            }
        }
    }

    /// The pixel at `point`, followed by every second one to its right.
    const int16_t* SamplesFrom(const cv::Point& point) const {
        const cv::Point local = point - origin_;
        return planes_[local.y % kSampleStep][local.x % kSampleStep][local.y / kSampleStep] + local.x / kSampleStep;
    }

    /// From the samples at `point` to those two lines below.
    ptrdiff_t LineStride(const cv::Point& point) const {
        const cv::Point local = point - origin_;
        return static_cast<ptrdiff_t>(planes_[local.y % kSampleStep][local.x % kSampleStep].step1());
    }

private:
    cv::Point origin_;
    std::array<std::array<cv::Mat1s, kSampleStep>, kSampleStep> planes_;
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
        const int lines = SampleCount(overlap.Height());
        const cv::Point start(overlap.left, overlap.top);
        const int16_t* cellLine = cellSamples.SamplesFrom(start);
        const int16_t* bandLine = bandSamples.SamplesFrom(start - shift);
        const ptrdiff_t cellStride = cellSamples.LineStride(start);
        const ptrdiff_t bandStride = bandSamples.LineStride(start - shift);
        uint64_t sum = 0;
        for (int line = 0; line < lines; ++line, cellLine += cellStride, bandLine += bandStride) {
            sum += SumOfSquaredDifferences(cellLine, bandLine, perLine);
        }
        const int count = perLine * lines;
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
    // Each trial only reads the planes, so the rows of trials share out over the pool.
    ParallelFor({0, kTrialsPerAxis}, [&](const cv::Range& rows) {
        for (int row = rows.start; row < rows.end; ++row) {
            for (int col = 0; col < kTrialsPerAxis; ++col) {
                const cv::Point shift = OffsetOfTrial(row, col) - baseDelta;
                concordances(row, col) = comparison.ConcordanceAt(shift).value_or(kNoConcordance);
            }
        }
    });
    return concordances;
}

/// What is left at the best shift is mostly the noise of the two scans. A shift across an edge adds to that mismatch,
/// the mean squared difference, (1 - concordance)²; along an axis without an edge it only wavers with the noise and
/// with the sensor's own column pattern, which favours no motion at all. At least doubling it shows the edge.
bool MeetsAnEdge(const cv::Mat1d& trials, double best) {
    double worst = best;
    for (const double concordance : trials) {
        if (concordance != kNoConcordance) worst = std::min(worst, concordance);
    }
    return (1 - worst) * (1 - worst) > 2 * (1 - best) * (1 - best);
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
    const cv::Point trial = best + cv::Point(gl_nSearchNum, gl_nSearchNum);
    const bool showsX = MeetsAnEdge(concordances.row(trial.y), match.concordanceMax);
    const bool showsY = MeetsAnEdge(concordances.col(trial.x), match.concordanceMax);
    match.showsBothAxes = showsX && showsY;
    // Beside an axis that meets an edge, the best shift along one that does not is the noise's, and the prediction
    // stands there, as in a cell without any edge. A cell faint both ways keeps what it found.
    if (showsX && !showsY) match.delta.y = baseDelta.y;
    if (showsY && !showsX) match.delta.x = baseDelta.x;
    return match;
}
