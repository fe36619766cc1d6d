// A straight line as a bin of a Hough histogram, and the resolution of that histogram.
#pragma once

#include <vector>

#include "geometry/lineequation.h"

constexpr int kHoughResTheta = 100;  ///< Angle bins per degree.
constexpr int kHoughResRho = 2;      ///< Distance bins per pixel.

struct HoughBin {
    int theta = 0;  ///< The angle index: a column of the histogram.
    int rho = 0;    ///< The distance index: a row of the histogram.
    int votes = 0;
    LineFlags flag = 0;

    bool operator==(const HoughBin&) const = default;
};

using HoughBins = std::vector<HoughBin>;
