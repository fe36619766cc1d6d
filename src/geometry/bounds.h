// A rectangle by its edges. Where one is given by its corner and size, it is a cv::Rect.
#pragma once

#include <algorithm>
#include <climits>
#include <opencv2/core/types.hpp>

/// All four edges belong to the rectangle.
struct Bounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Bounds Of(const cv::Rect& rect) {
        return {rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1};
    }

    /// Where a bounding box starts: the first point that widens it replaces all four edges.
    static Bounds Inverted() { return {INT_MAX, INT_MAX, INT_MIN, INT_MIN}; }

    bool IsEmpty() const { return left > right || top > bottom; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    cv::Rect Rect() const { return {left, top, Width(), Height()}; }

    Bounds GrownBy(int margin) const { return {left - margin, top - margin, right + margin, bottom + margin}; }

    /// What the two have in common; empty when they do not meet.
    Bounds ClippedTo(const Bounds& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }

    bool operator==(const Bounds&) const = default;
};

/// With rows and columns exchanged, so that code written for one axis serves the other.
inline Bounds Transposed(const Bounds& bounds) { return {bounds.top, bounds.left, bounds.bottom, bounds.right}; }

/// The smallest rectangle around both.
Bounds Union(const Bounds& a, const Bounds& b);

inline bool IsRectInverted(const Bounds& bounds) { return bounds.IsEmpty(); }

/// Both ends belong to the range.
template <typename Number>
constexpr bool IsInRange(Number low, Number value, Number high) {
    return low <= value && value <= high;
}

/// Whether `point`, rounded half away from zero, lies in `bounds`.
bool IsPointInRect(const Bounds& bounds, const cv::Point2d& point);

/// Both write to the log.
void PrintRect(const Bounds& bounds, const char* prefix, const char* suffix = "\n");
void Log_rect_(const cv::Rect& rect, const char* prefix);
