// Spectra as the instrument measures them, and published curves as the standards tabulate them.
#pragma once

#include <array>
#include <numeric>
#include <span>

#include "colorimetry/tinctra.h"

namespace tinctra {

// Wavelengths are in nanometres.
constexpr int kFirstWavelength = 380;
constexpr int kBandWidth = 10;
constexpr int kBands = TINCTRA_SPECTRUM_LENGTH;

using Spectrum = std::span<const float, kBands>;

/// What each band of a spectrum contributes to one figure.
using BandWeights = std::array<double, kBands>;

inline double Weigh(Spectrum spectrum, const BandWeights& weights) {
    return std::inner_product(spectrum.begin(), spectrum.end(), weights.begin(), 0.0);
}

/// Values at equal steps of wavelength.
struct Curve {
    int first;
    int step;
    std::span<const double> values;

    /// The value at one of the curve's own wavelengths; 0 outside its range.
    double At(int wavelength) const {
        const int index = (wavelength - first) / step;
        return wavelength >= first && index < std::ssize(values) ? values[index] : 0;
    }
};

}  // namespace tinctra
