#include "store/impossiblereading.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "diagnostics/sdklog.h"

namespace {

// A radiance factor is what a surface sends back as a share of what the perfect white does, so it is never below 0;
// the head's noise puts a black patch a few thousandths below. Above there is no bound: a brightener or a fluorescent
// ink sends back more than the white in the bands where it glows.
constexpr float kLeastRadianceFactor = -0.05F;
/// The reflectance, then the glow of a brightener. The values after them are no radiance factors.
constexpr size_t kRadianceFactorCount = 2 * ZR5_SPECTRUM_LENGTH;
// No value of a surface comes anywhere near; but the sum of a patch's samples, of which there are at most 255, must
// stay finite.
constexpr float kLargestValue = 1e36F;
static_assert(kLargestValue * UINT8_MAX < std::numeric_limits<float>::max());

}  // namespace

bool IsImpossibleReading(std::span<const float, ZR5_RECORD_LENGTH> values) {
    for (size_t i = 0; i < values.size(); ++i) {
        const float value = values[i];
        const bool isTooLow = i < kRadianceFactorCount && value < kLeastRadianceFactor;
        if (std::abs(value) <= kLargestValue && !isTooLow) continue;
        SDKLOG_printf("Error: A reading that no surface can give is dropped: value[%zu] = %G.\n", i, value);
        return true;
    }
    return false;
}
