// The library's rounding rules. They differ for negative values, and results depend on which one a step uses.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/core/types.hpp>

/// Far outside any image, yet small enough that the sum or difference of two coordinates fits an int.
constexpr int kCoordinateLimit = (1 << 30) - 1;

/// Toward zero. Unlike a cast it is defined for every value: degenerate geometry lands at the coordinate limit.
inline int Truncate(double value) {
    if (std::isnan(value)) return -kCoordinateLimit;
    return static_cast<int>(std::clamp<double>(value, -kCoordinateLimit, kCoordinateLimit));
}

/// Adds 0.5 and truncates, so -1.7 becomes -1.
inline int RoundHalfUp(double value) { return Truncate(value + 0.5); }

inline double RoundHalfAway(double value) { return value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5); }
inline int RoundHalfAwayToInt(double value) { return Truncate(RoundHalfAway(value)); }

inline cv::Point TruncatePoint(const cv::Point2d& point) { return {Truncate(point.x), Truncate(point.y)}; }
inline cv::Point RoundPoint(const cv::Point2d& point) { return {RoundHalfUp(point.x), RoundHalfUp(point.y)}; }
inline cv::Point RoundPointHalfAway(const cv::Point2d& point) {
    return {RoundHalfAwayToInt(point.x), RoundHalfAwayToInt(point.y)};
}

constexpr double ToDegrees(double radians) { return radians * 180.0 / std::numbers::pi; }
constexpr double ToRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }
