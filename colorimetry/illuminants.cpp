#include "colorimetry/illuminants.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <type_traits>
#include <vector>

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

constexpr size_t kStandardIlluminants = TINCTRA_ILLUMINANT_F12 + 1;

// Nominal correlated colour temperatures in kelvin.
constexpr double kD50Temperature = 5000;
constexpr double kD55Temperature = 5500;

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

/// The relative power of CIE daylight of a correlated colour temperature from 4000 to 7000 K (CIE 15:2004, 3.1), at the
/// wavelengths of the daylight components.
std::vector<double> DaylightPower(double nominalTemperature) {
    const double temperature = nominalTemperature * 1.4388 / 1.4380;  // c2 as revised in 1968
    const double x =
        -4.6070e9 / std::pow(temperature, 3) + 2.9678e6 / std::pow(temperature, 2) + 0.09911e3 / temperature + 0.244063;
    const double y = -3.000 * x * x + 2.870 * x - 0.275;
    const double m = 0.0241 + 0.2562 * x - 0.7341 * y;
    // The standard rounds both factors to three decimals before it tabulates the illuminants.
    const auto toThreeDecimals = [](double factor) { return std::round(factor * 1000) / 1000; };
    const double m1 = toThreeDecimals((-1.3515 - 1.7703 * x + 5.9114 * y) / m);
    const double m2 = toThreeDecimals((0.0300 - 31.4424 * x + 30.0717 * y) / m);

    std::vector<double> power(kDaylightS0.values.size());
    for (size_t index = 0; index < power.size(); ++index) {
        power[index] = kDaylightS0.values[index] + m1 * kDaylightS1.values[index] + m2 * kDaylightS2.values[index];
    }
    return power;
}

struct BuiltInLights {
    BuiltInLights() {
        const Curve d50 = {kDaylightS0.first, kDaylightS0.step, d50Power};
        const Curve d55 = {kDaylightS0.first, kDaylightS0.step, d55Power};
        const std::array<Curve, kStandardIlluminants> curves = {
            kCieA, kCieC, d50, kCieD65, d55, kCieE, kCieF2, kCieF4, kCieF6, kCieF7, kCieF8, kCieF10, kCieF11, kCieF12};
        std::ranges::transform(curves, standard.begin(), LightOf);
        ultravioletCut = LightOf(WithoutUltraviolet(d50));
    }

    std::vector<double> d50Power = DaylightPower(kD50Temperature);
    std::vector<double> d55Power = DaylightPower(kD55Temperature);
    std::array<Light, kStandardIlluminants> standard{};
    Light ultravioletCut{};
};

const BuiltInLights& BuiltIn() {
    static const BuiltInLights lights;
    return lights;
}

std::mutex gUserMutex;  // guards gUserLight
std::optional<Light> gUserLight;

/// What `use` makes of the light of `illuminant`; nothing when there is no such light. The user's light is used under
/// its lock, so that a registration meanwhile waits.
template <typename Use>
auto WithLight(uint32_t illuminant, Use use) -> std::optional<std::invoke_result_t<Use, const Light&>> {
    if (illuminant < kStandardIlluminants) return use(BuiltIn().standard[illuminant]);
    if (illuminant == TINCTRA_ILLUMINANT_D50_UV_CUT) return use(BuiltIn().ultravioletCut);
    if (illuminant != TINCTRA_ILLUMINANT_USER) return std::nullopt;
    const std::scoped_lock lock(gUserMutex);
    if (!gUserLight) return std::nullopt;
    return use(*gUserLight);
}

}  // namespace

void PrepareIlluminants() { BuiltIn(); }

bool RegisterUserIlluminant(std::span<const float, TINCTRA_ILLUMINANT_LENGTH> power) {
    std::array<double, TINCTRA_ILLUMINANT_LENGTH> values{};
    std::ranges::copy(power, values.begin());
    const Curve curve = {kUserFirstWavelength, kSumStep, values};
    const auto isSeen = [&](const Observer& observer) { return Response(curve, observer.y) > 0; };
    if (!std::ranges::all_of(kObservers, isSeen)) return false;

    const Light light = LightOf(curve);
    const std::scoped_lock lock(gUserMutex);
    gUserLight = light;
    return true;
}

std::optional<Stimulus> Observe(Spectrum spectrum, uint32_t illuminant, uint32_t observer) {
    if (observer >= kObservers.size()) return std::nullopt;
    return WithLight(illuminant, [&](const Light& light) {
        const TristimulusWeights& weights = light.byObserver[observer];
        return Stimulus{{Weigh(spectrum, weights.x), Weigh(spectrum, weights.y), Weigh(spectrum, weights.z)},
                        weights.white};
    });
}

std::optional<double> RelativeExcitation(uint32_t illuminant) {
    const double d50Share = BuiltIn().standard[TINCTRA_ILLUMINANT_D50].ultravioletShare;
    return WithLight(illuminant, [&](const Light& light) { return light.ultravioletShare / d50Share; });
}

}  // namespace tinctra
