#include "colorimetry/colourvalues.h"

#include <lcms2.h>

#include <cmath>

namespace tinctra {
namespace {

struct Chromaticity {
    double x;
    double y;
};

Chromaticity ChromaticityOf(const Xyz& xyz) {
    const double sum = xyz.x + xyz.y + xyz.z;
    return {xyz.x / sum, xyz.y / sum};
}

/// Black has no chromaticity of its own and takes the white's.
Chromaticity ChromaticityOf(const Stimulus& stimulus) {
    const Xyz& colour = stimulus.colour;
    return ChromaticityOf(colour.x + colour.y + colour.z > 0 ? colour : stimulus.white);
}

/// CIE 1976 L*a*b* (ISO/CIE 11664-4).
cmsCIELab CieLab(const Stimulus& stimulus) {
    const cmsCIEXYZ white = {stimulus.white.x, stimulus.white.y, stimulus.white.z};
    const cmsCIEXYZ colour = {stimulus.colour.x, stimulus.colour.y, stimulus.colour.z};
    cmsCIELab lab;
    cmsXYZ2Lab(&white, &lab, &colour);
    return lab;
}

Triple Lab(const Stimulus& stimulus) {
    const cmsCIELab lab = CieLab(stimulus);
    return {lab.L, lab.a, lab.b};
}

Triple Lch(const Stimulus& stimulus) {
    const cmsCIELab lab = CieLab(stimulus);
    // Little CMS brings the hue into range by repeated steps, so it must not be given a value that is not a number.
    if (!std::isfinite(lab.a + lab.b)) return {lab.L, lab.a, lab.b};
    cmsCIELCh lch;
    cmsLab2LCh(&lch, &lab);
    return {lch.L, lch.C, lch.h};
}

Triple Yxy(const Stimulus& stimulus) {
    const auto [x, y] = ChromaticityOf(stimulus);
    return {stimulus.colour.y, x, y};
}

/// Hunter 1958, with its two coefficients carried from illuminant C to the white in use.
Triple HunterLab(const Stimulus& stimulus) {
    const auto& [colour, white] = stimulus;
    if (colour.y <= 0) return {0, 0, 0};
    const double ka = 175 * std::sqrt(white.x / 98.043);
    const double kb = 70 * std::sqrt(white.z / 118.115);
    const double y = colour.y / white.y;
    const double root = std::sqrt(y);
    return {100 * root, ka * (colour.x / white.x - y) / root, kb * (y - colour.z / white.z) / root};
}

}  // namespace

std::optional<Triple> ColourValues(const Stimulus& stimulus, uint32_t set) {
    switch (set) {
        case TINCTRA_COLOR_LAB: return Lab(stimulus);
        case TINCTRA_COLOR_LCH: return Lch(stimulus);
        case TINCTRA_COLOR_XYZ: return Triple{stimulus.colour.x, stimulus.colour.y, stimulus.colour.z};
        case TINCTRA_COLOR_YXY: return Yxy(stimulus);
        case TINCTRA_COLOR_HUNTER_LAB: return HunterLab(stimulus);
        default: return std::nullopt;
    }
}

/// CIE whiteness and tint (CIE 15).
Whiteness WhitenessOf(const Stimulus& stimulus, uint32_t observer) {
    const auto [x, y] = ChromaticityOf(stimulus);
    const auto [xn, yn] = ChromaticityOf(stimulus.white);
    const double k = observer == TINCTRA_OBSERVER_2_DEGREE ? 1000 : 900;
    return {stimulus.colour.y + 800 * (xn - x) + 1700 * (yn - y), k * (xn - x) - 650 * (yn - y)};
}

/// CIEDE2000 (ISO/CIE 11664-6).
double DeltaE2000(const Triple& lab1, const Triple& lab2, const Triple& weights) {
    const cmsCIELab first = {lab1[0], lab1[1], lab1[2]};
    const cmsCIELab second = {lab2[0], lab2[1], lab2[2]};
    return cmsCIE2000DeltaE(&first, &second, weights[0], weights[1], weights[2]);
}

}  // namespace tinctra
