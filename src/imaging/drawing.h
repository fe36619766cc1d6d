// The shapes from which the diagnostic pictures are drawn.
#pragma once

#include <array>
#include <opencv2/core.hpp>
#include <optional>

#include "geometry/quad.h"

/// Blue, green and red. Unlike cv::Scalar it can be a compile-time constant.
struct Colour {
    double blue;
    double green;
    double red;

    operator cv::Scalar() const { return {blue, green, red}; }
};

constexpr Colour kColourWhite{255, 255, 255};
constexpr Colour kColourBlue{255, 0, 0};
constexpr Colour kColourRed{0, 0, 255};
constexpr Colour kColourOrange{0, 128, 255};
constexpr Colour kColourMarkerRed{0, 0, 200};

/// A colour copy of a CV_8UC1 or CV_8UC3 image, lightened so that a drawing stands out on it. `contrast` is the share
/// of the contrast that is kept; outside (0, 1) all of it is.
cv::Mat CreateWhitenedColorImage(const cv::Mat& image, float contrast);

void DrawQuadOutline(cv::Mat& image, const std::array<cv::Point, 4>& outline, const cv::Scalar& colour, int thickness);

/// A thickness of cv::FILLED fills the shape.
void DrawQuad(cv::Mat& image, const Quad& quad, const cv::Scalar& colour, int thickness);
void DrawRect(cv::Mat& image, const Bounds& bounds, const cv::Scalar& colour, int thickness);

struct DashPattern {
    double period;     ///< In pixels.
    double dashRatio;  ///< The share of a period that is drawn.
    std::optional<cv::Scalar> gapColour = std::nullopt;
};

void DrawDashedLine(cv::Mat& image, const cv::Point& from, const cv::Point& to, const cv::Scalar& colour,
                    const DashPattern& pattern);
