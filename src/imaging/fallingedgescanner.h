// Walks along one row or column of a grey image and finds its sharp falls in brightness, such as the one from the
// scanner's white backing to the paper.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>

#include "geometry/axis.h"

enum class ScanDirection { Forward, Backward };

class FallingEdgeScanner {
public:
    /// Scans row or column number `line` along `axis`, from the image's border inward over at most `maxLength` pixels.
    FallingEdgeScanner(const cv::Mat& grey, Axis axis, int line, ScanDirection direction, int maxLength);

    /// The coordinate along the axis of the darkest pixel of the next falling step.
    std::optional<int> FindNext();

private:
    int Position(int distance) const { return origin_ + step_ * distance; }
    int Pixel(int distance) const { return line_[Position(distance) * stride_]; }
    bool IsNextDarker() const { return distance_ + 1 < length_ && Pixel(distance_ + 1) < Pixel(distance_); }

    const uint8_t* line_;
    ptrdiff_t stride_;
    int origin_;
    int step_;
    int length_;
    int distance_ = 0;  ///< From the border.
};
