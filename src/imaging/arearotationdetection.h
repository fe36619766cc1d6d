// Measures how far a printed area is turned, by the smallest rectangle around it.
#pragma once

#include <opencv2/core.hpp>
#include <optional>

#include "imaging/arealabeling.h"

struct AreaRotation {
    double angle;      ///< Degrees clockwise, from -45 to 45.
    cv::Point centre;  ///< Of the rectangle.
    cv::RotatedRect box;
};

/// Nothing when the mask is empty.
std::optional<AreaRotation> CalcRotatedRectAngle(const AreaMask& mask);

/// The same after cutting off what sticks out of a compact area, such as labels and marks. Changes the mask's pixels.
std::optional<AreaRotation> DetectRotAngle(const LabelArea& area, AreaMask mask);
