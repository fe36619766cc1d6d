/*
 * Combines, tests and logs rectangles whose right and bottom edges still belong to them.
 */
#include "geometry/bounds.h"

#include <algorithm>

#include "diagnostics/log.h"
#include "geometry/rounding.h"

// Bounds::Inverted() is neutral here: joined with it, the other rectangle comes back unchanged.
Bounds Union(const Bounds& a, const Bounds& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool IsPointInRect(const Bounds& bounds, const cv::Point2d& point) {
    // With a right edge of 9, an x of 9.4 rounds to 9 and is inside, while 9.5 rounds to 10 and is
    // outside.
    const cv::Point pixel = RoundPointHalfAway(point);
    return bounds.left <= pixel.x && pixel.x <= bounds.right && bounds.top <= pixel.y && pixel.y <= bounds.bottom;
}

void PrintRect(const Bounds& bounds, const char* prefix, const char* suffix) {
    Log_printf_("%s[L:%d T:%d R:%d B:%d W:%d H:%d]%s", prefix, bounds.left, bounds.top, bounds.right, bounds.bottom,
                bounds.Width(), bounds.Height(), suffix);
}

void Log_rect_(const cv::Rect& rect, const char* prefix) {
    // An x of 10 and a width of 5 give a right edge of 14.
    const Bounds bounds = Bounds::Of(rect);
    Log_printf_("%s[X:%d Y:%d W:%d H:%d R:%d B:%d]\n", prefix, rect.x, rect.y, rect.width, rect.height, bounds.right,
                bounds.bottom);
}
