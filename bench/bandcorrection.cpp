// The correction of re-captured bands: its speed on the widest band, and its error while the sheet slips and turns.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numbers>

#include "patchposextractor.h"
#include "support/scratchdirectory.h"
#include "yardstick.h"

namespace {

/// The longest band that the instrument captures, across a chart as wide as an A3 sheet allows.
void CorrectFullWidthBand(benchmark::State& state) {
    constexpr int kFirstLine = 600;
    constexpr int kLineCount = 665;
    const ScratchDirectory directory;
    const sim::Scanner scanner({.size = {297, 210}, .areas = {{.origin = {8.5, 20}, .rows = 18, .cols = 35}}},
                               {.skew = 0.3});
    const cv::Mat band = scanner.ScanLines(kFirstLine, kLineCount, {.shift = {0.6, -0.8}, .turn = 0.2});

    const auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
    extractor->SetCisWholeImage(scanner.Scan());
    extractor->DetectPatchForWholeImage();
    extractor->GetRawImage();

    MeasureInPngWrites(state, [&] {
        extractor->OptimizeSequence();
        const BandPoints measured =
            extractor->MeasureLocalImageMisalignment({band.data, band.cols, kFirstLine, kFirstLine + kLineCount - 1});
        if (measured.points.empty()) state.SkipWithError("no points");
    });
}
BENCHMARK(CorrectFullWidthBand)->Apply(WholeSheet);

/// Up to 1 mm in any direction and 0.3 degrees; the sheet stays within `maxTurn` degrees of how it was fed.
void SlipFurther(sim::Slip& slip, double maxTurn, cv::RNG& random) {
    const double heading = random.uniform(0.0, 2 * std::numbers::pi);
    slip.shift += random.uniform(0.0, 1.0) * cv::Point2d(std::cos(heading), std::sin(heading));
    slip.turn = std::clamp(slip.turn + random.uniform(-0.3, 0.3), -maxTurn, maxTurn);
}

/// Measures a chart row by row, with a band around each as the core asks for it. Returns every point's error in mm.
std::vector<double> MeasureWhileSlipping(const sim::Scanner& scanner, double maxTurn, cv::RNG& random) {
    const auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
    extractor->SetCisWholeImage(scanner.Scan());
    extractor->DetectPatchForWholeImage();
    const VQ::PatchList found = extractor->WholePatchLists().at(0);

    std::vector<double> errors;
    sim::Slip slip;
    for (uint16_t row = 0; row < found.rows; ++row) {
        const auto [top, bottom] =
            std::minmax({found.FindPatch(row, 0)->centre.y, found.FindPatch(row, found.cols - 1)->centre.y});
        const int first = static_cast<int>(top - found.intervalY.average);
        const int last = static_cast<int>(bottom + 1.5 * found.intervalY.average);
        SlipFurther(slip, maxTurn, random);
        const cv::Mat band = scanner.ScanLines(first, last - first + 1, slip);
        for (const PatchInfo& point :
             extractor->MeasureLocalImageMisalignment({band.data, band.cols, first, last}).points) {
            const cv::Point2d onSheet = scanner.ToSheet(found.FindPatch(point.row, point.col)->centre);
            errors.push_back(cv::norm(scanner.ToSheet(point.centre, slip) - onSheet));
        }
    }
    return errors;
}

/// The error that the correction adds to that of the recognition.
void FollowSlippingSheets(benchmark::State& state) {
    constexpr double kToleranceMm = 0.15;
    const ScratchDirectory directory;
    const auto size = static_cast<double>(state.range(0));
    const double maxTurn = static_cast<double>(state.range(1)) / 10;
    const sim::AreaDesign area{
        .rows = static_cast<int>(220 / size), .cols = static_cast<int>(170 / size), .patchSize = {size, size}};
    cv::RNG random(state.range());
    for ([[maybe_unused]] auto iteration : state) {
        const sim::Scanner scanner({.areas = {area}, .seed = random.next()}, {.skew = random.uniform(-1.0, 1.0)});
        for (const double error : MeasureWhileSlipping(scanner, maxTurn, random)) {
            state.counters["points"] += 1;
            state.counters["off"] += error > kToleranceMm ? 1 : 0;
            state.counters["worst_mm"] = std::max<double>(state.counters["worst_mm"], error);
        }
    }
}
BENCHMARK(FollowSlippingSheets)
    ->ArgNames({"patch_mm", "tenths_of_a_degree"})
    ->ArgsProduct({{6, 20}, {3, 5, 10}})
    ->Iterations(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
