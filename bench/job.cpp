// A whole job through the exported interface, on an A4 target of 999 patches and a unit without mechanical delays.
// The simulated unit runs in this process, so its drawing of the bands counts as computing too.

#include <benchmark/benchmark.h>

#include <ctime>

#include "diagnostics/stopwatch.h"
#include "exports/host.h"
#include "simulator/sheet/samplesheets.h"

namespace {

using namespace std::chrono_literals;

/// Two cycles of the keep-alive.
constexpr auto kWatchTime = 4s;

double ProcessorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

/// Tells the time in which the process is at work from that in which all its threads sleep.
class BusyTime {
public:
    /// In seconds, since construction.
    double Stop() {
        isStopping_ = true;
        sampler_.join();
        return seconds_;
    }

private:
    /// However many threads work during a slice, it counts once.
    void Sample() {
        while (!isStopping_) {
            const Stopwatch slice;
            const double before = ProcessorSeconds();
            std::this_thread::sleep_for(5ms);
            seconds_ += std::min(slice.Seconds(), ProcessorSeconds() - before);
        }
    }

    double seconds_ = 0;
    std::atomic<bool> isStopping_ = false;
    std::thread sampler_{[this] { Sample(); }};
};

/// From the sheet's insertion to event 9.
void WholeJob(benchmark::State& state) {
    const sim::FedSheet sheet = {.scanner = sim::Scanner(sim::A4Target(), {.skew = 1.5}),
                                 .slipAtEnd = {.shift = {1, 2}}};
    for ([[maybe_unused]] auto iteration : state) {
        Host host;
        if (!host.Connect()) return state.SkipWithError("no connection");
        host.instrument.InsertSheet(sheet);

        const Stopwatch stopwatch;
        BusyTime busyTime;
        const bool isDone = host.Await(SDK_WAIT_FEED_COMPLETION) && host.PreMeasure() && host.Measure();
        const double seconds = stopwatch.Seconds();
        const double computing = busyTime.Stop();
        if (!isDone || !AreTrueReadings(sheet.scanner.Sheet())) return state.SkipWithError("the readings are wrong");
        state.SetIterationTime(seconds);
        state.counters["computing_s"] = computing;
        state.counters["polling_s"] = seconds - computing;
    }
}
BENCHMARK(WholeJob)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void ReportLoad(benchmark::State& state, const char* counter) {
    const Stopwatch stopwatch;
    const double before = ProcessorSeconds();
    std::this_thread::sleep_for(kWatchTime);
    state.counters[counter] = 100 * (ProcessorSeconds() - before) / stopwatch.Seconds();
}

/// In percent of a core: while the library waits for a sheet, for the host, and for a head that takes its time.
void WaitingInAJob(benchmark::State& state) {
    for ([[maybe_unused]] auto iteration : state) {
        Host host(Host::Link::Network, {.timing = {.reading = 1s}});
        if (!host.Connect()) return state.SkipWithError("no connection");
        ReportLoad(state, "for_sheet");
        if (!host.Feed(Slipping(SmallChart())) || !host.PreMeasure()) return state.SkipWithError("no chart");
        ReportLoad(state, "for_host");
        ZR5_StartMeasurement2(Number(ZR5_SAMPLES_1), Number(0));
        if (!host.instrument.AwaitMotion(sim::Motion::Measuring)) return state.SkipWithError("no measurement");
        ReportLoad(state, "for_head");
    }
}
BENCHMARK(WaitingInAJob)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
