// The light and the observer by which a spectrum is judged.
#pragma once

#include <cstdint>
#include <optional>

#include "colorimetry/spectrum.h"

namespace tinctra {

/// Y is 100 for the perfect white.
struct Xyz {
    double x;
    double y;
    double z;
};

/// A colour, and the white under the same light for the same observer.
struct Stimulus {
    Xyz colour;
    Xyz white;
};

/// Works out the weights of the built-in illuminants now, so that no conversion has to.
void PrepareIlluminants();

/// False, with nothing changed, when the illuminant gives no visible light.
bool RegisterUserIlluminant(std::span<const float, TINCTRA_ILLUMINANT_LENGTH> power);

/// Nothing for an unknown illuminant or observer.
std::optional<Stimulus> Observe(Spectrum spectrum, uint32_t illuminant, uint32_t observer);

/// How strongly the illuminant excites a brightener, where D50 is 1. Nothing for an unknown illuminant.
std::optional<double> RelativeExcitation(uint32_t illuminant);

}  // namespace tinctra
