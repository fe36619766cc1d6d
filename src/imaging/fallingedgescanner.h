// Walks along one row or column of a grey image and finds its sharp falls in brightness, such as the one from the
// scanner's white backing to the paper.
#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>

#include "geometry/axis.h"

enum class ScanDirection { Forward, Backward };

class FallingEdgeScanner {
public:
    /// Scans row or column number `line` along `axis`, from the image's border inward over at most `maxLength` pixels.
    /// Each pixel is seen as the mean of the five across the line, of which the image's border repeats the last: an
    /// edge that crosses the line stays as sharp, while the sensor's noise falls by a factor of √5.
    FallingEdgeScanner(const cv::Mat& grey, Axis axis, int line, ScanDirection direction, int maxLength);

    /// The coordinate along the axis of the darkest pixel of the next falling step.
    std::optional<int> FindNext();

private:
    static constexpr int kSlitWidth = 5;  ///< Lines, across the one scanned.

    int Position(int distance) const { return origin_ + step_ * distance; }
    int Sum(int distance) const;
    bool IsNextDarker() const { return distance_ + 1 < length_ && Sum(distance_ + 1) < Sum(distance_); }

    const uint8_t* line_;
    ptrdiff_t stride_;
    std::array<ptrdiff_t, kSlitWidth> slit_;  ///< From a pixel of the line to those across it.
    int origin_;
    int step_;
    int length_;
    int distance_ = 0;  ///< From the border.
};
