#include "imaging/fallingedgescanner.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "geometry/parameters.h"

namespace {

// A falling step is a run of ever darker pixels that is both short and deep.
constexpr int kMaxStepLength = 15;  // pixels

constexpr double kNoiseMargin = 6;  // standard deviations

static_assert(FallingEdgeScanner::kWideSlit * gl_dMaxPaperEdgeSlope < kMaxStepLength);

}  // namespace

FallingEdgeScanner::FallingEdgeScanner(const cv::Mat& grey, Axis axis, int line, ScanDirection direction, int maxLength,
                                       const StepRule& rule)
    : line_(axis == Axis::X ? grey.ptr(line) : grey.data + line),
      stride_(axis == Axis::X ? 1 : static_cast<ptrdiff_t>(grey.step[0])),
      slitWidth_(std::clamp(rule.slit, 1, kWideSlit)),
      minDrop_(axis == Axis::X ? rule.minDropAlongRow.value_or(rule.minDrop) : rule.minDrop),
      sign_(rule.sense == StepSense::Fall ? 1 : -1) {
    const int size = axis == Axis::X ? grey.cols : grey.rows;
    const int lines = axis == Axis::X ? grey.rows : grey.cols;
    const ptrdiff_t across = axis == Axis::X ? static_cast<ptrdiff_t>(grey.step[0]) : 1;
    // The wide slit is kept inside the image, as a border repeating its last line would let that line's noise outweigh
    // all the others'.
    const int first = slitWidth_ > kFaintSlit ? std::clamp(line - slitWidth_ / 2, 0, std::max(lines - slitWidth_, 0))
                                              : line - slitWidth_ / 2;
    for (int i = 0; i < slitWidth_; ++i) slit_[i] = (std::clamp(first + i, 0, lines - 1) - line) * across;
    origin_ = direction == ScanDirection::Forward ? 0 : size - 1;
    step_ = direction == ScanDirection::Forward ? 1 : -1;
    length_ = std::min(size, maxLength);
    size_ = size;
}

int FallingEdgeScanner::Sum(int distance) const {
    const uint8_t* pixel = line_ + Position(distance) * stride_;
    const std::span<const ptrdiff_t> slit(slit_.data(), slitWidth_);
    return sign_ *
           std::accumulate(slit.begin(), slit.end(), 0, [&](int sum, ptrdiff_t offset) { return sum + pixel[offset]; });
}

std::optional<int> FallingEdgeScanner::FindNext() {
    for (; distance_ + 1 < length_; ++distance_) {
        const int start = distance_;
        while (const std::optional<int> next = NextDarker(distance_ > start)) distance_ = *next;
        const bool isStep = distance_ - start <= kMaxStepLength && Sum(start) - Sum(distance_) >= minDrop_ * slitWidth_;
        if (isStep) return Position(distance_);
    }
    return std::nullopt;
}

/// The next pixel darker than the one at `distance_`. Once the fall has begun, that may lie across a flat as wide as
/// the line-noise repair fills with one value: through a slit for faint steps, a mean of so many lines is as bright as
/// its neighbour only where the repair gave both columns one value, in every line, and that flat would cut the fall of
/// a faint edge into parts that each fall by too little.
std::optional<int> FallingEdgeScanner::NextDarker(bool isFalling) const {
    const int sum = Sum(distance_);
    const int flatEnd = isFalling && slitWidth_ > kWidestSlit ? distance_ + gl_nThresLineNoiseWidthMax : distance_;
    int next = distance_ + 1;
    while (next <= flatEnd && next + 1 < length_ && Sum(next) == sum) ++next;
    if (next < length_ && Sum(next) < sum) return next;
    return std::nullopt;
}

std::optional<int> FallingEdgeScanner::FindNextLasting() {
    std::optional<int> position = FindNext();
    while (position && !IsLasting()) position = FindNext();
    return position;
}

/// The step ends at `distance_`. Its sides are taken beyond the longest step before it and just past its end, where
/// the blur of an edge has settled.
bool FallingEdgeScanner::IsLasting() const {
    constexpr int kSideLength = 10;  // pixels
    constexpr int kSettling = 2;
    const auto mean = [&](int first, int last) {
        first = std::max(first, 0);
        last = std::min(last, size_ - 1);
        int sum = 0;
        for (int distance = first; distance <= last; ++distance) sum += Sum(distance);
        return first <= last ? std::optional(static_cast<double>(sum) / (last - first + 1)) : std::nullopt;
    };
    const std::optional<double> before = mean(distance_ - kMaxStepLength - kSideLength, distance_ - kMaxStepLength - 1);
    const std::optional<double> beyond = mean(distance_ + kSettling, distance_ + kSettling + kSideLength - 1);
    if (!before || !beyond) return true;  // at the border there is nothing to tell it by
    return *before - *beyond >= 0.5 * minDrop_ * slitWidth_;
}

int FallingEdgeScanner::SlitFor(double noise) {
    return StepRule::kMinStepDrop >= kNoiseMargin * noise ? 1 : kWidestSlit;
}

double FallingEdgeScanner::FaintestDropFor(double seenNoise) {
    constexpr double kLeastDrop = 4;  // above the differences in gain between neighbouring elements of the sensor
    return std::clamp(kNoiseMargin * seenNoise, kLeastDrop, double{StepRule::kMinStepDrop});
}

double FallingEdgeScanner::WideDropFor(double seenNoise, double gainStep) {
    constexpr double kLeastDrop = 1;  // the least that a pixel can fall by
    return std::clamp(kNoiseMargin * std::hypot(seenNoise, gainStep), kLeastDrop, double{StepRule::kMinStepDrop});
}
