// What the core's colour operations take and give.
#pragma once

#include <array>

#include "colorimetry/tinctra.h"
#include "protocol/errorcode.h"
#include "zr5sdk/types.h"

using Spectrum = std::array<float, ZR5_SPECTRUM_LENGTH>;
using MeasuredRecord = std::array<float, ZR5_RECORD_LENGTH>;

/// In the colorimetry library's own numbers.
struct ColorConditions {
    uint32_t lightSource = TINCTRA_ILLUMINANT_A;
    uint32_t illuminant = TINCTRA_ILLUMINANT_A;
    uint32_t observer = TINCTRA_OBSERVER_2_DEGREE;
};

constexpr ErrorCode kErrConversionRefused = 2056;
constexpr ErrorCode kErrNoWhiteness = 2066;
constexpr ErrorCode kErrNoIntensityWithUv = 2099;
constexpr ErrorCode kErrNoIntensityWithoutUv = 2100;
constexpr ErrorCode kErrNoBrightness = 2101;
constexpr ErrorCode kErrBrightnessIlluminant = 2102;
constexpr ErrorCode kErrWhitenessIlluminant = 2103;
