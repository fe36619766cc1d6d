// What the core keeps of a sheet whose charts the host has pointed out with rectangles.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "geometry/quad.h"
#include "zr5sdk/types.h"

struct ClippingData {
    ZR5_ClipRects rects;
    cv::Mat image;  ///< The whole upright paper, CV_8UC1.
    std::vector<ZR5_PatchMeasurePoint> points;
};

/// The rectangles that are used, in pixels.
std::vector<Quad> ToRectPatches(const ZR5_ClipRects& rects);
