// What the link costs while nothing happens, and how fast it files a scan. The simulated unit runs in this process,
// so its own work counts too.

#include <benchmark/benchmark.h>

#include <ctime>
#include <future>
#include <optional>

#include "core/cquillmarcore.h"
#include "diagnostics/stopwatch.h"
#include "simulator/instrument/instrument.h"
#include "support/eventually.h"

namespace {

using namespace std::chrono_literals;

/// Two cycles of the keep-alive.
constexpr auto kWatchTime = 4s;

void ReportLoad(benchmark::State& state) {
    for ([[maybe_unused]] auto iteration : state) {
        const Stopwatch stopwatch;
        const std::clock_t start = std::clock();
        platform::SleepFor(kWatchTime);
        const double cpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        state.counters["percent_of_a_core"] = 100 * cpuSeconds / stopwatch.Seconds();
    }
}

/// A unit that hangs up, or one that falls silent with the link still open, as when a cable is pulled.
void LinkAtRest(benchmark::State& state, std::optional<sim::Fault> fault) {
    sim::Instrument instrument;
    CQuillmarCore core;
    if (core.Connect(ZR5_DEVICE_NETWORK, instrument.ServeTcp(), LifePolling::On) != kOk || core.GoHomeSensor() != kOk)
        return state.SkipWithError("no connection");
    if (fault) instrument.Strike(*fault);
    ReportLoad(state);
}
BENCHMARK_CAPTURE(LinkAtRest, idle, std::nullopt)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(LinkAtRest, dead, sim::Fault::CutLink)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(LinkAtRest, silent, sim::Fault::Silence)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

/// From the first line of the longest scan to its last.
void FileCisLines(benchmark::State& state) {
    sim::Instrument instrument;
    CQuillmarCore core;
    const sim::Scanner longest(sim::SheetDesign{.size = {20, 25.39}}, {.backingLines = 9350}, sim::kFlawless);
    instrument.InsertSheet({.scanner = longest, .firstLine = 0});
    if (core.Connect(ZR5_DEVICE_NETWORK, instrument.ServeTcp(), LifePolling::Off) != kOk || core.ControlSheet(0) != kOk)
        return state.SkipWithError("no sheet");

    CBuffer& buffer = core.Buffer();
    for ([[maybe_unused]] auto iteration : state) {
        instrument.AwaitMotion(sim::Motion::SheetInPlace);
        buffer.ClearImageBuffer();
        const JIG_Capture wholeSheet = {JIG_CAPTURE_WHOLE_SHEET, kCaptureParameter, 0, 0};
        auto capture = std::async(std::launch::async, [&] { return core.StartCapture(wholeSheet); });
        Eventually([&] { return !buffer.StoredLines().IsEmpty(); });
        const Stopwatch stopwatch;
        const bool isWhole = Eventually([&] { return buffer.StoredLines().Count() == ZR5_CIS_LINE_MAX; });
        state.SetIterationTime(stopwatch.Seconds());
        if (capture.get() != kOk || !isWhole) return state.SkipWithError("lines are missing");
    }
    state.SetBytesProcessed(state.iterations() * buffer.StoredLines().ByteCount());
}
BENCHMARK(FileCisLines)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
