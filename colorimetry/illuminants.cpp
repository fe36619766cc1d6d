#include "colorimetry/illuminants.h"

#include <algorithm>
#include <mutex>

#include "cietables.h"

namespace tinctra {
namespace {

// Tristimulus values are sums from 380 to 780 nm in steps of 5 (CIE 15).
constexpr int kSumStep = 5;
constexpr int kLastWavelength = 780;

constexpr int kUltravioletEnd = 400;
constexpr int kUserFirstWavelength = 300;

struct Observer {
    Curve x;
    Curve y;
    Curve z;
};

constexpr std::array kObservers = {Observer{kCie1931X, kCie1931Y, kCie1931Z},
                                   Observer{kCie1964X, kCie1964Y, kCie1964Z}};

/// In the order of their numbers.
constexpr std::array kStandardIlluminants = {kCieA,  kCieC,  kCieD50, kCieD65, kCieD55, kCieE,   kCieF2,
                                             kCieF4, kCieF6, kCieF7,  kCieF8,  kCieF10, kCieF11, kCieF12};

struct TristimulusWeights {
    BandWeights x;
    BandWeights y;
    BandWeights z;
    Xyz white;
};

struct Light {
    std::array<TristimulusWeights, kObservers.size()> byObserver;
    double ultravioletShare;  // power below 400 nm for each unit of luminous power
};

/// Shares the weight of one wavelength among the bands from which the spectrum is interpolated there: by a cubic, next
/// to the ends by a parabola, and beyond the last band as that band's value.
void Distribute(double weight, int wavelength, BandWeights& weights) {
    const int band = (wavelength - kFirstWavelength) / kBandWidth;
    const auto share = [&](int firstBand, std::initializer_list<int> sixteenths) {
        for (const int sixteenth : sixteenths) weights[firstBand++] += weight * sixteenth / 16;
    };
    if (band >= kBands - 1 || wavelength % kBandWidth == 0) {
        weights[std::min(band, kBands - 1)] += weight;
    } else if (band == 0) {
        share(band, {6, 12, -2});
    } else if (band == kBands - 2) {
        share(band - 1, {-2, 12, 6});
    } else {
        share(band - 1, {-1, 9, 9, -1});
    }
}

double Response(const Curve& power, const Curve& sensitivity) {
    double sum = 0;
    for (int nm = kFirstWavelength; nm <= kLastWavelength; nm += kSumStep) sum += power.At(nm) * sensitivity.At(nm);
    return sum;
}

TristimulusWeights WeightsOf(const Curve& power, const Observer& observer) {
    const double scale = 100 / Response(power, observer.y);
    const auto weightsFor = [&](const Curve& sensitivity) {
        BandWeights weights{};
        for (int nm = kFirstWavelength; nm <= kLastWavelength; nm += kSumStep) {
            Distribute(scale * power.At(nm) * sensitivity.At(nm), nm, weights);
        }
        return weights;
    };
    return {weightsFor(observer.x), weightsFor(observer.y), weightsFor(observer.z),
            Xyz{scale * Response(power, observer.x), 100, scale * Response(power, observer.z)}};
}

Light LightOf(const Curve& power) {
    // From 380 nm only, because most of the published tables begin there.
    double ultraviolet = 0;
    for (int nm = kFirstWavelength; nm < kUltravioletEnd; nm += kSumStep) ultraviolet += power.At(nm);
    return {{WeightsOf(power, kObservers[0]), WeightsOf(power, kObservers[1])},
            ultraviolet / Response(power, kCie1931Y)};
}

Curve WithoutUltraviolet(const Curve& power) {
    return {kUltravioletEnd, power.step, power.values.subspan((kUltravioletEnd - power.first) / power.step)};
}

struct BuiltInLights {
    BuiltInLights() { std::ranges::transform(kStandardIlluminants, standard.begin(), LightOf); }

    std::array<Light, kStandardIlluminants.size()> standard{};
    Light ultravioletCut = LightOf(WithoutUltraviolet(kCieD50));
};

const BuiltInLights& BuiltIn() {
    static const BuiltInLights lights;
    return lights;
}

std::mutex gUserMutex;  // guards gUserLight
std::optional<Light> gUserLight;

std::optional<Light> FindLight(uint32_t illuminant) {
    if (illuminant < kStandardIlluminants.size()) return BuiltIn().standard[illuminant];
    if (illuminant == TINCTRA_ILLUMINANT_D50_UV_CUT) return BuiltIn().ultravioletCut;
    if (illuminant != TINCTRA_ILLUMINANT_USER) return std::nullopt;
    const std::scoped_lock lock(gUserMutex);
    return gUserLight;
}

}  // namespace

void PrepareIlluminants() { BuiltIn(); }

bool RegisterUserIlluminant(std::span<const float, TINCTRA_ILLUMINANT_LENGTH> power) {
    std::array<double, TINCTRA_ILLUMINANT_LENGTH> values{};
    std::ranges::copy(power, values.begin());
    const Curve curve = {kUserFirstWavelength, kSumStep, values};
    const auto isSeen = [&](const Observer& observer) { return Response(curve, observer.y) > 0; };
    if (!std::ranges::all_of(kObservers, isSeen)) return false;

    const std::scoped_lock lock(gUserMutex);
    gUserLight = LightOf(curve);
    return true;
}

std::optional<Stimulus> Observe(Spectrum spectrum, uint32_t illuminant, uint32_t observer) {
    const std::optional<Light> light = FindLight(illuminant);
    if (!light || observer >= kObservers.size()) return std::nullopt;
    const TristimulusWeights& weights = light->byObserver[observer];
    return Stimulus{{Weigh(spectrum, weights.x), Weigh(spectrum, weights.y), Weigh(spectrum, weights.z)},
                    weights.white};
}

std::optional<double> RelativeExcitation(uint32_t illuminant) {
    const std::optional<Light> light = FindLight(illuminant);
    if (!light) return std::nullopt;
    return light->ultravioletShare / BuiltIn().standard[TINCTRA_ILLUMINANT_D50].ultravioletShare;
}

}  // namespace tinctra
