// The colours of simulated patches, and how the image sensor and the spectral head see them.
#pragma once

#include <array>
#include <opencv2/core.hpp>
#include <vector>

#include "simulator/sheet/sheetdesign.h"

namespace sim {

std::vector<Ink> ChooseInks(Palette palette, int count, cv::RNG& random);

/// To the image sensor: 0 for black, 1 for bare paper.
double Brightness(const Ink& ink);

/// One reading of the head: 36 reflectance factors without ultraviolet (380 to 730 nm in steps of 10), then the 36
/// luminescent radiance factors under D50 that the paper's brightener adds, then zeros.
using Reading = std::array<float, 152>;

/// The share of the red, green and blue light that an ink lets through. Mixing these mixes the readings.
cv::Vec3d Transmittance(const Ink& ink);

Reading ReadingOf(const cv::Vec3d& transmittance);
inline Reading ReadingOf(const Ink& ink) { return ReadingOf(Transmittance(ink)); }

}  // namespace sim
