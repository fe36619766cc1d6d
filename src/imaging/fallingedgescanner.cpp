#include "imaging/fallingedgescanner.h"

#include <algorithm>

namespace {

// A falling step is a run of ever darker pixels that is both short and deep.
constexpr int kMaxStepLength = 15;  // pixels
constexpr int kMinStepDrop = 15;    // grey levels

}  // namespace

FallingEdgeScanner::FallingEdgeScanner(const cv::Mat& grey, Axis axis, int line, ScanDirection direction, int maxLength)
    : line_(axis == Axis::X ? grey.ptr(line) : grey.data + line),
      stride_(axis == Axis::X ? 1 : static_cast<ptrdiff_t>(grey.step[0])) {
    const int size = axis == Axis::X ? grey.cols : grey.rows;
    origin_ = direction == ScanDirection::Forward ? 0 : size - 1;
    step_ = direction == ScanDirection::Forward ? 1 : -1;
    length_ = std::min(size, maxLength);
}

std::optional<int> FallingEdgeScanner::FindNext() {
    for (; distance_ + 1 < length_; ++distance_) {
        const int start = distance_;
        while (IsNextDarker()) ++distance_;
        const bool isStep = distance_ - start <= kMaxStepLength && Pixel(start) - Pixel(distance_) >= kMinStepDrop;
        if (isStep) return Position(distance_);
    }
    return std::nullopt;
}
