// The figures that follow from tristimulus values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "colorimetry/illuminants.h"

namespace tinctra {

using Triple = std::array<double, 3>;

/// Nothing for an unknown set.
std::optional<Triple> ColourValues(const Stimulus& stimulus, uint32_t set);

struct Whiteness {
    double whiteness;
    double tint;
};

Whiteness WhitenessOf(const Stimulus& stimulus, uint32_t observer);

/// `weights` are kL, kC and kH.
double DeltaE2000(const Triple& lab1, const Triple& lab2, const Triple& weights);

}  // namespace tinctra
