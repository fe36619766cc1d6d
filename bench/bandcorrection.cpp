#include <benchmark/benchmark.h>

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

}  // namespace
