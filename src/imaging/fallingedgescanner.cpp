#include "imaging/fallingedgescanner.h"

#include <algorithm>
#include <numeric>

namespace {

// A falling step is a run of ever darker pixels that is both short and deep.
constexpr int kMaxStepLength = 15;  // pixels
constexpr int kMinStepDrop = 15;    // grey levels

}  // namespace

FallingEdgeScanner::FallingEdgeScanner(const cv::Mat& grey, Axis axis, int line, ScanDirection direction, int maxLength)
    : line_(axis == Axis::X ? grey.ptr(line) : grey.data + line),
      stride_(axis == Axis::X ? 1 : static_cast<ptrdiff_t>(grey.step[0])) {
    const int size = axis == Axis::X ? grey.cols : grey.rows;
    const int lines = axis == Axis::X ? grey.rows : grey.cols;
    const ptrdiff_t across = axis == Axis::X ? static_cast<ptrdiff_t>(grey.step[0]) : 1;
    for (int i = 0; i < kSlitWidth; ++i)
        slit_[i] = (std::clamp(line + i - kSlitWidth / 2, 0, lines - 1) - line) * across;
    origin_ = direction == ScanDirection::Forward ? 0 : size - 1;
    step_ = direction == ScanDirection::Forward ? 1 : -1;
    length_ = std::min(size, maxLength);
}

int FallingEdgeScanner::Sum(int distance) const {
    const uint8_t* pixel = line_ + Position(distance) * stride_;
    return std::accumulate(slit_.begin(), slit_.end(), 0,
                           [&](int sum, ptrdiff_t offset) { return sum + pixel[offset]; });
}

std::optional<int> FallingEdgeScanner::FindNext() {
    for (; distance_ + 1 < length_; ++distance_) {
        const int start = distance_;
        while (IsNextDarker()) ++distance_;
        const bool isStep =
            distance_ - start <= kMaxStepLength && Sum(start) - Sum(distance_) >= kMinStepDrop * kSlitWidth;
        if (isStep) return Position(distance_);
    }
    return std::nullopt;
}
