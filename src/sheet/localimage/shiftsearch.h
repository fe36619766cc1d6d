// How far one cell of the sheet has moved between the first scan and a band, found by trying every shift around a
// predicted one. This is the hot loop of a measurement.
#pragma once

#include <opencv2/core.hpp>

#include "sheet/localimage/localimage.h"

/// A concordance runs from 0 for opposite extremes to 1 for identical pixels.
struct ShiftMatch {
    cv::Point baseDelta;  ///< The prediction.
    cv::Point delta;      ///< What lies at p in the first scan lies at p + delta in the band.
    double concordanceMin = 1;
    double concordanceMax = 0;
    unsigned bestPoints = 0;     ///< Shifts that reach concordanceMax.
    bool showsBothAxes = false;  ///< Shifting from the best one along either axis meets an edge.

    /// False when no shift was better than another. `delta` is then the prediction.
    bool IsValid() const { return concordanceMax - concordanceMin > 0; }
};

/// Tries up to gl_nSearchNum pixels around `baseDelta`, sharing the trials out over the pool; among equals the nearest
/// shift wins. `cell` must lie in the grey `cisImage`.
ShiftMatch SearchShift(const cv::Mat& cisImage, const Bounds& cell, const LocalImage& band, const cv::Point& baseDelta);
