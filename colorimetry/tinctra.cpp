// The C interface: it checks what comes in and what goes out, and lets no exception through.

#include "colorimetry/tinctra.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "colorimetry/colourvalues.h"
#include "colorimetry/filters.h"
#include "colorimetry/illuminants.h"

namespace {

using namespace tinctra;

// Callers are compiled against the C header, so these sizes are part of the interface: 4 + 97 * 4
// = 392 bytes, six fields of 4 bytes, and a union as large as its whiteness member.
static_assert(sizeof(TinctraUserIlluminant) == 392);
static_assert(sizeof(TinctraColorRequest) == 24);
static_assert(sizeof(TinctraIndexRequest) == 16);

constexpr size_t kLabLength = 3;

// A null pointer counts as not finite, so callers need no separate null test for their inputs.
bool AreFinite(const float* values, size_t count) {
    return values != nullptr && std::all_of(values, values + count, [](float value) { return std::isfinite(value); });
}

/// Writes all of `values`, or none when one of them has no finite float.
template <size_t Count>
bool Deliver(const std::array<double, Count>& values, float* out) {
    // NaN fails this comparison as infinity does, and so does a finite double such as 1e39 that is
    // too large for a float. All values are tested before the first is written, which keeps a
    // refused call from leaving half a result.
    const auto fits = [](double value) { return std::abs(value) <= std::numeric_limits<float>::max(); };
    if (!std::ranges::all_of(values, fits)) return false;
    std::ranges::transform(values, out, [](double value) { return static_cast<float>(value); });
    return true;
}

template <typename Operation>
uint32_t Guard(Operation operation) {
    try {
        // False stands for every kind of refusal; the caller does not learn which check failed.
        return operation() ? TINCTRA_OK : TINCTRA_REFUSED;
    } catch (...) {
        // An exception must not reach a C caller. One can arise even from valid input, for
        // instance when memory runs out while the filter tables are first built.
        return TINCTRA_REFUSED;
    }
}

/// Runs `convert` on a usable spectrum.
template <typename Conversion>
uint32_t Convert(const float* spectrum, const void* out, Conversion convert) {
    // The order matters: `convert` runs only once the output pointer and all the bands have
    // passed, so it may use both without further tests.
    return Guard([&] { return out != nullptr && AreFinite(spectrum, kBands) && convert(Spectrum(spectrum, kBands)); });
}

bool DeliverWhiteness(Spectrum spectrum, TinctraWhitenessRequest& request) {
    const std::optional<Stimulus> stimulus = Observe(spectrum, request.illuminant, request.observer);
    if (!stimulus) return false;
    // Observe has already refused an unknown observer, so only 0 or 1 gets here.
    const auto [whiteness, tint] = WhitenessOf(*stimulus, request.observer);
    // The two results go through a local array, so that the request is touched only when both fit
    // a float.
    std::array<float, 2> values{};
    if (!Deliver(std::array{whiteness, tint}, values.data())) return false;
    request.whiteness = values[0];
    request.tint = values[1];
    return true;
}

// Reads three floats without a check, so AreFinite must have passed the pointer first.
Triple TripleAt(const float* values) { return {values[0], values[1], values[2]}; }

}  // namespace

uint32_t _LoadIlluminantTable() {
    PrepareIlluminants();
    return TINCTRA_OK;
}

uint32_t _RegUserIlluminant(const TinctraUserIlluminant* illuminant) {
    return Guard([&] {
        return illuminant != nullptr && illuminant->illuminant == TINCTRA_ILLUMINANT_USER &&
               AreFinite(illuminant->power, TINCTRA_ILLUMINANT_LENGTH) && RegisterUserIlluminant(illuminant->power);
    });
}

uint32_t _CalcVirRadianceFactor(const float* record, float* spectrum, uint32_t illuminant) {
    return Guard([&] {
        const std::optional<double> excitation = RelativeExcitation(illuminant);
        // The whole record must be finite, including the part after the luminescence that the sum
        // does not use.
        if (!excitation || spectrum == nullptr || !AreFinite(record, TINCTRA_RECORD_LENGTH)) return false;
        const float* luminescence = record + kBands;
        std::array<double, kBands> total{};
        // The luminescence was recorded under D50 and is scaled to the chosen light. With an
        // excitation of 0.5, a reflectance of 0.80 and a luminescence of 0.10 give 0.85. For D50
        // without ultraviolet the excitation is 0, which leaves the plain reflectance.
        for (int band = 0; band < kBands; ++band) total[band] = record[band] + *excitation * luminescence[band];
        return Deliver(total, spectrum);
    });
}

uint32_t _SpectrumToColor(const float* spectrum, TinctraColorRequest* request) {
    return Convert(spectrum, request, [&](Spectrum checked) {
        const std::optional<Stimulus> stimulus = Observe(checked, request->illuminant, request->observer);
        // An unknown illuminant, observer or set leaves `values` empty, so one test below covers
        // all three.
        const std::optional<Triple> values = stimulus ? ColourValues(*stimulus, request->set) : std::nullopt;
        return values && Deliver(*values, request->value);
    });
}

uint32_t _SpectrumToDensity(const float* spectrum, float* density, uint32_t kind) {
    return Convert(spectrum, density, [&](Spectrum checked) {
        const auto values = Densities(checked, kind);
        return values && Deliver(*values, density);
    });
}

uint32_t _SpectrumToIndex(const float* spectrum, TinctraIndexRequest* request, uint32_t kind) {
    return Convert(spectrum, request, [&](Spectrum checked) {
        switch (kind) {
            case TINCTRA_INDEX_WHITENESS: return DeliverWhiteness(checked, request->whiteness);
            case TINCTRA_INDEX_BRIGHTNESS:
            // Both kinds give the R457 figure. `value` shares its memory with the observer field
            // of the union, so the write replaces what the caller had put there.
            case TINCTRA_INDEX_FLUORESCENCE: return Deliver(std::array{Brightness(checked)}, &request->value);
            default: return false;
        }
    });
}

uint32_t _CalcDeltaE(float* difference, const float* lab1, const float* lab2, uint32_t formula, const float* weights) {
    return Guard([&] {
        if (difference == nullptr || formula != TINCTRA_DELTA_E_2000) return false;
        if (!AreFinite(lab1, kLabLength) || !AreFinite(lab2, kLabLength) || !AreFinite(weights, kLabLength))
            return false;
        // The three factors are divisors in the CIEDE2000 formula, so 0 is refused as well as
        // negative values.
        if (std::ranges::min(TripleAt(weights)) <= 0) return false;
        return Deliver(std::array{DeltaE2000(TripleAt(lab1), TripleAt(lab2), TripleAt(weights))}, difference);
    });
}
