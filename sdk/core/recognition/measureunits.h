// Between pixels at 300 dpi and the host's unit of length, 0.01 mm.
#pragma once

#include <cstdint>

#include "geometry/rounding.h"

constexpr int kPixelsPerInch = 300;
constexpr int kMeasureUnitsPerInch = 2540;

/// In single precision, rounded half away from zero.
inline int32_t PixelToMeasureUnit(float pixels) {
    return RoundHalfAwayToInt(pixels * kMeasureUnitsPerInch / kPixelsPerInch);
}

inline double MeasureUnitToExactPixel(uint32_t length) {
    return static_cast<double>(length) * kPixelsPerInch / kMeasureUnitsPerInch;
}

/// The nearest pixel.
inline int MeasureUnitToPixel(uint32_t length) { return RoundHalfUp(MeasureUnitToExactPixel(length)); }
