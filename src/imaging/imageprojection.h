// How many pixels of a binary image are set in each column and each row.
#pragma once

#include <opencv2/core.hpp>
#include <utility>
#include <vector>

#include "geometry/axis.h"

class ImageProjection {
public:
    /// The pixels from `lowest` to `highest` count as set. They are shared, not copied.
    explicit ImageProjection(const cv::Mat1b& grey, uint8_t lowest = 128, uint8_t highest = 255)
        : image_(grey), lowest_(lowest), highest_(highest) {}

    std::vector<int> CalcColumnSums() const { return CalcSums(Axis::X); }
    std::vector<int> CalcRowSums() const { return CalcSums(Axis::Y); }

    /// One sum for each position along `axis`.
    std::vector<int> CalcSums(Axis axis) const;

    /// The pixels before the middle of `axis`, and those from there on.
    std::pair<int, int> CalcHalfSums(Axis axis) const;

private:
    cv::Mat1b image_;
    uint8_t lowest_;
    uint8_t highest_;
};
