// The figures that read a spectrum through a fixed filter: densities and brightness.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "colorimetry/spectrum.h"

namespace tinctra {

/// Cyan, magenta, yellow and visual density, each at most 5. Nothing for an unknown kind.
std::optional<std::array<double, 4>> Densities(Spectrum spectrum, uint32_t kind);

/// R457 in percent.
double Brightness(Spectrum spectrum);

}  // namespace tinctra
