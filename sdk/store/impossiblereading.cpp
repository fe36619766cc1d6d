#include "store/impossiblereading.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "diagnostics/sdklog.h"

namespace {

// A radiance factor is what a surface sends back as a share of what the perfect white does, so it is never below 0;
// the head's noise puts a black patch a few thousandths below. A brightener or a fluorescent ink sends back more than
// the white in the bands where it glows, the brightest inks about three times as much, but no surface five times.
constexpr float kLeastRadianceFactor = -0.05F;
constexpr float kGreatestRadianceFactor = 5.0F;
/// The reflectance, then the glow of a brightener. The values after them are no radiance factors.
constexpr size_t kRadianceFactorCount = 2 * ZR5_SPECTRUM_LENGTH;
// The values after them are not judged, except that the sum of a patch's samples, of which there are at most 255, must
// stay finite.
constexpr float kLargestValue = 1e36F;
static_assert(kLargestValue * UINT8_MAX < std::numeric_limits<float>::max());

}  // namespace

bool IsImpossibleReading(std::span<const float, ZR5_RECORD_LENGTH> values) {
    for (size_t i = 0; i < values.size(); ++i) {
        const float value = values[i];
        const bool isPossible = i < kRadianceFactorCount
                                    ? value >= kLeastRadianceFactor && value <= kGreatestRadianceFactor
                                    : std::abs(value) <= kLargestValue;  // NaN is neither
        if (isPossible) continue;
        SDKLOG_printf("Error: A reading that no surface can give is dropped: value[%zu] = %G.\n", i, value);
        return true;
    }
    return false;
}
