// A grey image, framed by white margins, and the angle by which its sheet was found turned.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/quad.h"

/// Copies share their pixels.
struct VQImageBase {
    /// Without margins `content` itself becomes the image; with them, a framed copy. The ratios are shares of the
    /// content's rows and columns, and a negative one means no margins at all.
    void SetImage(const cv::Mat& content, double marginRatioV = 0, double marginRatioH = 0);

    cv::Mat image;   ///< The content with its margins.
    int height = 0;  ///< Of the content.
    int width = 0;
    int verticalMargin = 0;                     ///< Rows above and below the content.
    int horizontalMargin = 0;                   ///< Columns on either side of it.
    double rotationAngle = 0;                   ///< Degrees, clockwise.
    cv::Point rotationCentre = InvalidPoint();  ///< In pixels of the sheet image.
};
