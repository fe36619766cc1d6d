// How often the detection is right, over seeded random sheets. It lists each sheet that is not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "patchposextractor.h"
#include "randomsheets.h"
#include "support/recognitiontruth.h"
#include "support/scratchdirectory.h"

namespace {

/// Thirty of each kind.
constexpr uint32_t kSheets = kSeedsOfFirstKinds + 60;

struct Tally {
    int right = 0;
    int offCentre = 0;  ///< The right patches, but one of them beyond the tolerance.
    int wrong = 0;      ///< Patches missed, invented or misnumbered, and yet reported as a success.
    int refused = 0;
    double worstError = 0;  ///< In pixels, over the sheets with the right patches.
    double errorSum = 0;

    void Add(AlgoResult result, const TruthComparison& comparison) {
        if (result != AlgoResult::SUCCESS) {
            ++refused;
        } else if (!comparison.HasRightLayout()) {
            ++wrong;
        } else {
            ++(comparison.IsRight() ? right : offCentre);
            worstError = std::max(worstError, comparison.worstError);
            errorSum += comparison.meanError;
        }
    }

    double MeanError() const { return errorSum / std::max(right + offCentre, 1); }
};

void Sweep(benchmark::State& state) {
    const ScratchDirectory directory;
    std::map<std::string, Tally> byKind;
    Tally all;
    uint32_t seed = 0;
    for ([[maybe_unused]] auto iteration : state) {
        const RandomSheet sheet = MakeRandomSheet(++seed);
        const sim::Scanner scanner(sheet.design, sheet.placement, sheet.flaws);
        const auto extractor = CreatePatchPosExtractor(0);
        AlgoResult result = extractor->SetCisWholeImage(scanner.Scan());
        if (result == AlgoResult::SUCCESS) result = extractor->DetectPatchForWholeImage();

        const TruthComparison comparison = CompareWithTruth(extractor->WholePatchLists(), scanner);
        byKind[sheet.kind].Add(result, comparison);
        all.Add(result, comparison);
        if (comparison.IsRight()) continue;
        std::cout << "seed " << seed << " (" << sheet.kind << "): " << GetAlgoResultName(result) << ", " << comparison
                  << '\n';
    }

    for (const auto& [kind, tally] : byKind) {
        std::printf(
            "%-10s %3d right, %2d off centre, %2d wrong, %2d refused; error %.1f px at worst, %.2f on average\n",
            kind.c_str(), tally.right, tally.offCentre, tally.wrong, tally.refused, tally.worstError,
            tally.MeanError());
    }
    state.counters = {{"right_%", 100.0 * all.right / seed},
                      {"off_centre", all.offCentre},
                      {"wrong", all.wrong},
                      {"refused", all.refused},
                      {"worst_px", all.worstError},
                      {"mean_px", all.MeanError()}};
}
BENCHMARK(Sweep)->Iterations(kSheets)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
