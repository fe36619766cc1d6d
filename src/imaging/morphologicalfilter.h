// Erosion and dilation along the rows or the columns of a single-channel image, in place. One step uses a line of
// three pixels; the image's border neither erodes nor grows the foreground.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/axis.h"

namespace MorphologicalFilter {

/// Numbers of steps, in the order in which they are taken.
struct Steps {
    int erode1 = 0;
    int dilate1 = 0;
    int erode2 = 0;
};

void Erode(cv::Mat& image, Axis axis, int count);

void ExecDirection(cv::Mat& image, Axis axis, const Steps& steps);
inline void ExecDirectionX(cv::Mat& image, const Steps& steps) { ExecDirection(image, Axis::X, steps); }
inline void ExecDirectionY(cv::Mat& image, const Steps& steps) { ExecDirection(image, Axis::Y, steps); }

/// Keeps what either direction keeps.
void ExecDirectionXY(cv::Mat& image, const Steps& steps);

}  // namespace MorphologicalFilter
