// Where the sheet lies in an image.
#pragma once

#include "geometry/quad.h"

/// Whether coordinates belong to the image as it was scanned or as it was turned upright.
enum class ImageFrame { Tilted, Upright };

struct ChartPaper {
    Quad paperRect;       ///< The paper's corners.
    Quad paperFrameRect;  ///< The frame from which positions on the sheet are measured.
    cv::Point rotationCentre = InvalidPoint();
    double angle = 0;  ///< Degrees, clockwise.

    /// Writes the record to the log.
    void Print(ImageFrame frame) const;
};
