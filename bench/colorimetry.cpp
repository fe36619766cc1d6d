// The colorimetry library's conversion of one reading to L*a*b*.

#include <benchmark/benchmark.h>

#include "colorimetry/tinctra.h"
#include "simulator/sheet/palette.h"

namespace {

void SpectrumToLab(benchmark::State& state) {
    // Loading the table and making the reading stay ahead of the loop, so that only the conversion
    // is timed.
    _LoadIlluminantTable();
    const sim::Reading reading = sim::ReadingOf(sim::Ink{200, 90, 40});
    TinctraColorRequest request = {TINCTRA_COLOR_LAB, TINCTRA_OBSERVER_2_DEGREE, TINCTRA_ILLUMINANT_D50, {}};
    // DoNotOptimize uses the result, which nothing else reads; otherwise the conversion might be
    // optimised away.
    for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(_SpectrumToColor(reading.data(), &request));
}
BENCHMARK(SpectrumToLab);

}  // namespace
