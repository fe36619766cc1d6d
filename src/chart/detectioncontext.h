// What the chart extraction needs to know about the detection that it is part of.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/quad.h"

struct DetectionContext {
    /// The caller gives the numbers of rows and columns, and the sheet holds exactly one iSis chart.
    bool isMatrixMode = false;

    int cisWidth = 0;  ///< Of the raw scan, in pixels.
    Quad paperOnCis;
    cv::Matx23d wholeToCis = cv::Matx23d::eye();
    cv::Matx23d cisToWhole = cv::Matx23d::eye();

    /// The paper's corners in the upright sheet image.
    Quad PaperOnWholeImage() const { return TransformQuad(paperOnCis, cisToWhole); }
};
