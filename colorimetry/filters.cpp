/*
 * Reduces a spectrum to densities and to R457 brightness by weighted sums. Each filter table
 * starts at its own wavelength and is turned, on first use, into weights that line up with the
 * spectrum's bands and add up to 1. A reading is then one Weigh call per filter, and a density is
 * the negative log10 of that reading. The finished filters sit in function-local statics, which
 * C++ initialises once even when several threads arrive together, and they are constant
 * afterwards.
 */
#include "colorimetry/filters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tinctra {
namespace {

/// Keeps the density of a reflectance of 0 or less finite.
constexpr double kLeastReflectance = 1e-5;

/// A filter whose weights start at the wavelength `first`, scaled to add up to 1. What lies beyond the spectrum's
/// range counts for its outermost band.
BandWeights FromWeights(int first, const std::vector<double>& weights) {
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    BandWeights filter{};
    // The index may start below 0 or run past the last band. A table from 350 nm starts at (350 -
    // 380) / 10 = -3, so its first three weights join that of 380 nm in band 0. Sixteen weights
    // from 620 nm run up to index 39, so those for 740 to 770 nm join band 35. Several weights can
    // thus land in one band, which is why they are added and not assigned.
    int band = (first - kFirstWavelength) / kBandWidth;
    for (const double weight : weights) filter[std::clamp(band++, 0, kBands - 1)] += weight / total;
    return filter;
}

BandWeights FromLogProducts(int first, std::vector<double> products) {
    for (double& product : products) product = std::pow(10, product);
    return FromWeights(first, products);
}

/// Red measures cyan ink, green magenta and blue yellow.
struct DensityFilters {
    BandWeights red;
    BandWeights green;
    BandWeights blue;
};

// The spectral products of ISO 5-3, as log10.

DensityFilters StatusT() {
    return {
        .red = FromLogProducts(570, {1.778, 2.653, 4.477, 5.000, 4.929, 4.740, 4.398, 4.000, 3.699, 3.176, 2.699, 2.477,
                                     2.176, 1.699, 1.000}),
        .green = FromLogProducts(480, {3.000, 3.699, 4.447, 4.833, 4.964, 5.000, 4.944, 4.820, 4.623, 4.342, 3.954,
                                       3.398, 2.845, 1.954, 1.000}),
        .blue = FromLogProducts(350, {1.000, 1.301, 2.000, 2.477, 3.176, 3.778, 4.230, 4.602, 4.778, 4.914,
                                      4.973, 5.000, 4.987, 4.929, 4.813, 4.602, 4.255, 3.699, 2.301, 1.602}),
    };
}

/// Only its blue filter differs from Status T.
DensityFilters StatusE() {
    DensityFilters filters = StatusT();
    filters.blue = FromLogProducts(370, {1.000, 2.431, 3.431, 4.114, 4.477, 4.778, 4.914, 5.000, 4.959, 4.881, 4.672,
                                         4.255, 3.778, 2.903, 1.699, 1.000});
    return filters;
}

DensityFilters StatusA() {
    return {
        .red = FromLogProducts(600, {2.568, 4.638, 5.000, 4.871, 4.604, 4.286, 3.900, 3.551, 3.165, 2.776, 2.383, 1.970,
                                     1.551, 1.141, 0.741, 0.341}),
        .green = FromLogProducts(500, {1.650, 3.822, 4.782, 5.000, 4.906, 4.644, 4.221, 3.609, 2.766, 1.579}),
        .blue = FromLogProducts(420, {3.602, 4.819, 5.000, 4.912, 4.620, 4.040, 2.989, 1.566, 0.165}),
    };
}

DensityFilters StatusM() {
    return {
        .red = FromLogProducts(620, {2.109, 4.479, 5.000, 4.899, 4.578, 4.252, 3.875, 3.491, 3.099, 2.687, 2.269, 1.859,
                                     1.449, 1.054, 0.654, 0.254}),
        .green = FromLogProducts(470, {1.152, 2.207, 3.156, 3.804, 4.272, 4.626, 4.872, 5.000, 4.995, 4.818, 4.458,
                                       3.915, 3.172, 2.239, 1.070}),
        .blue = FromLogProducts(410, {2.103, 4.111, 4.632, 4.871, 5.000, 4.955, 4.743, 4.343, 3.743, 2.990, 1.852}),
    };
}

BandWeights Visual() {
    return FromLogProducts(410, {1.322, 1.914, 2.447, 2.811, 3.090, 3.346, 3.582, 3.818, 4.041, 4.276, 4.513, 4.702,
                                 4.825, 4.905, 4.957, 4.989, 5.000, 4.989, 4.956, 4.902, 4.827, 4.731, 4.593, 4.433,
                                 4.238, 4.013, 3.749, 3.490, 3.188, 2.901, 2.622, 2.334, 2.041, 1.732, 1.431, 1.146});
}

// A single weight lets each filter read just one band: 24, 15 and 5.
DensityFilters NarrowBand() { return {FromWeights(620, {1}), FromWeights(530, {1}), FromWeights(430, {1})}; }

}  // namespace

std::optional<std::array<double, 4>> Densities(Spectrum spectrum, uint32_t kind) {
    // The position in this array is the caller's `kind`, so the order must stay that of
    // TinctraDensityKind.
    static const std::array kByKind = {StatusT(), StatusE(), StatusA(), StatusM(), NarrowBand()};
    static const BandWeights kVisual = Visual();
    if (kind >= kByKind.size()) return std::nullopt;

    const auto density = [&](const BandWeights& filter) {
        // A reflectance of 0.1 gives 1, and 1.0 gives 0; above 1.0 the density turns negative. The
        // floor of 1e-5 sets the upper limit of 5.
        return -std::log10(std::max(Weigh(spectrum, filter), kLeastReflectance));
    };
    const DensityFilters& filters = kByKind[kind];
    return std::array{density(filters.red), density(filters.green), density(filters.blue), density(kVisual)};
}

double Brightness(Spectrum spectrum) {
    // The weighting function of ISO 2470-1.
    static const BandWeights kR457 =
        FromWeights(400, {1.0, 6.7, 18.2, 34.5, 57.6, 82.5, 100.0, 88.7, 53.1, 20.3, 5.6, 0.3});
    // The weights add up to 1, so a spectrum of 1.0 in every band gives 100.
    return 100 * Weigh(spectrum, kR457);
}

}  // namespace tinctra
