// From the raw scan of an A4 sheet to the upright, labelled sheet. The intake itself saves the scan as a PNG.

#include "patchposextractor.h"
#include "support/scratchdirectory.h"
#include "yardstick.h"

namespace {

void IntakeAndPreProcessA4(benchmark::State& state) {
    const ScratchDirectory directory;
    MeasureInPngWrites(state, [&] {
        const auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
        if (extractor->SetCisWholeImage(A4Scan(), {.copyImage = true}) != AlgoResult::SUCCESS ||
            extractor->PreProcess() != AlgoResult::SUCCESS) {
            state.SkipWithError("the sheet was refused");
        }
    });
}
BENCHMARK(IntakeAndPreProcessA4)->Apply(WholeSheet);

}  // namespace
