// Where the areas of a chart lie on its sheet.
#pragma once

#include <opencv2/core/types.hpp>

#include "zr5sdk/types.h"

/// In 0.01 mm, as doubles so that no value from a host overflows. The area's index is below AREA_MAX.
inline cv::Rect2d AreaRect(const ZR5_ChartCoordinate& chart, size_t area) {
    const ZR5_AreaLayout& layout = chart.areaLayout[area];
    const ZR5_AreaCoordinate& place = chart.areaCoordinate[area];
    return {cv::Point2d(place.left, place.top), cv::Size2d((layout.columns - 1.0) * place.intervalX + place.patchWidth,
                                                           (layout.rows - 1.0) * place.intervalY + place.patchHeight)};
}

/// Rectangles that only touch count too.
inline bool Overlap(const cv::Rect2d& a, const cv::Rect2d& b) {
    return a.x <= b.br().x && b.x <= a.br().x && a.y <= b.br().y && b.y <= a.br().y;
}
