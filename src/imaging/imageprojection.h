// How many pixels of a binary image are set in each column and each row.
#pragma once

#include <opencv2/core.hpp>
#include <utility>
#include <vector>

#include "geometry/axis.h"

class ImageProjection {
public:
    /// Pixels of 128 and more count as set.
    explicit ImageProjection(const cv::Mat& grey);

    std::vector<int> CalcColumnSums() const { return CalcSums(Axis::X); }
    std::vector<int> CalcRowSums() const { return CalcSums(Axis::Y); }

    /// One sum for each position along `axis`.
    std::vector<int> CalcSums(Axis axis) const;

    /// The pixels before the middle of `axis`, and those from there on.
    std::pair<int, int> CalcHalfSums(Axis axis) const;

private:
    cv::Mat image_;  ///< 0 or 1.
};
