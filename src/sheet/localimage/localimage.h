// A local image: a band of whole CIS lines, captured again while the sheet is being measured.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/bounds.h"

struct LocalImage {
    cv::Mat pixels;  ///< 8-bit grey, from the top down.
    int top = 0;     ///< The number of its first line in the sheet's first scan.

    /// In CIS pixels.
    Bounds Rect() const { return Bounds::Of({0, top, pixels.cols, pixels.rows}); }
};

inline cv::Point2d RectCenter(const Bounds& rect) {
    return {(rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0};
}
