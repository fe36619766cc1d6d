// Turns a signed edge image into a map of its strong edges.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>

#include "geometry/axis.h"

class EdgeImageBinarization {
public:
    explicit EdgeImageBinarization(uint16_t threshold) : threshold_(threshold) {}

    /// A CV_8UC1 image that is `value` where the magnitude of the CV_16SC1 image `edge` reaches the threshold, and 0
    /// elsewhere. A pixel whose two neighbours along `axis` differ in sign is 0 too, which parts the two edges of a
    /// thin line.
    cv::Mat Exec(const cv::Mat& edge, Axis axis, uint8_t value) const;

private:
    int threshold_;
};
