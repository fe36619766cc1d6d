/*
 * Turns run times into multiples of one PNG write and tracks peak memory. The scanner, its scan
 * and the yardstick are function statics, built on first use and then shared by the whole process.
 * The first measurement therefore triggers the scan, then the timed writes, and later ones reuse
 * both.
 */
#include "yardstick.h"

#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "diagnostics/stopwatch.h"
#include "platform/process.h"
#include "simulator/sheet/samplesheets.h"
#include "support/scratchdirectory.h"

namespace {

constexpr int kRuns = 5;

// Takes a copy, so the caller's order survives. Five values give index 2, the middle; an even
// count gives the upper middle. The list must not be empty.
double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

double TimeOf(const std::function<void()>& work) {
    const Stopwatch stopwatch;
    work();
    return stopwatch.Seconds();
}

double MeasurePngWrite() {
    const ScratchDirectory directory;
    // Fetched before the timing, or the first run would include making the scan.
    const cv::Mat& scan = A4Scan();
    std::vector<double> seconds(kRuns);
    std::ranges::generate(seconds, [&] { return TimeOf([&] { cv::imwrite("scan.png", scan); }); });
    return Median(seconds);
}

void PngWrite(benchmark::State& state) {
    for ([[maybe_unused]] auto iteration : state) state.SetIterationTime(PngWriteSeconds());
}
// One iteration suffices, as the cached figure would only repeat.
BENCHMARK(PngWrite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

const sim::Scanner& A4Scanner() {
    static const sim::Scanner scanner(sim::A4Target(), {.skew = 1.5});
    return scanner;
}

const cv::Mat& A4Scan() {
    static const cv::Mat scan = A4Scanner().Scan();
    return scan;
}

double PngWriteSeconds() {
    static const double seconds = MeasurePngWrite();
    return seconds;
}

double MeasureInPngWrites(benchmark::State& state, const std::function<void()>& work) {
    // Comes before the peak is reset, so that a first call's scan and writes stay out of
    // `peak_MB`.
    const double yardstick = PngWriteSeconds();
    platform::ResetPeakWorkingSet();
    const size_t before = platform::ReadMemoryCounters().value().workingSet;

    std::vector<double> seconds;
    for ([[maybe_unused]] auto iteration : state) seconds.push_back(TimeOf(work));

    state.counters["PNG_writes"] = Median(seconds) / yardstick;
    state.counters["peak_MB"] =
        static_cast<double>(platform::ReadMemoryCounters().value().peakWorkingSet - before) / 1e6;
    return Median(seconds);
}

void WholeSheet(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(kRuns)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}
