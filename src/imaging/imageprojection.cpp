#include "imaging/imageprojection.h"

#include <numeric>

#include "imaging/utilfuncs.h"

ImageProjection::ImageProjection(const cv::Mat& grey) { grey.convertTo(image_, CV_8U, 1.0 / kWhite); }

std::vector<int> ImageProjection::CalcSums(Axis axis) const {
    if (image_.empty()) return {};
    cv::Mat sums;
    cv::reduce(image_, sums, axis == Axis::X ? 0 : 1, cv::REDUCE_SUM, CV_32S);
    return sums;
}

std::pair<int, int> ImageProjection::CalcHalfSums(Axis axis) const {
    const std::vector<int> sums = CalcSums(axis);
    const auto middle = sums.begin() + std::ssize(sums) / 2;
    return {std::reduce(sums.begin(), middle), std::reduce(middle, sums.end())};
}
