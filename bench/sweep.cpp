// How often the detection is right, over seeded random sheets. It lists each sheet that is not, with its seed, so
// that two runs can be compared line by line.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "patchposextractor.h"
#include "randomsheets.h"
#include "support/recognitiontruth.h"
#include "support/scratchdirectory.h"

namespace {

/// What the caller learns of a sheet: the detection's result, and the flags of the confidence evaluation after it.
struct Outcome {
    AlgoResult result = AlgoResult::SUCCESS;
    ConfidenceFlags flags = 0;

    /// The automatic recognition passes these on with code 0, and a sheet without a chart among them.
    bool IsSuccess() const {
        return result == AlgoResult::SUCCESS || result == AlgoResult::DETECT_NO_DATA ||
               result == AlgoResult::AREA_NOT_FOUND;
    }
    bool IsFlagged() const { return (flags & kConfidenceErrorFlags) != 0; }
};

struct Tally {
    int right = 0;
    int offCentre = 0;     ///< The right patches, but one of them beyond the tolerance.
    int wrongClean = 0;    ///< Patches missed, invented or misnumbered, and yet code 0 without an error flag.
    int wrongFlagged = 0;  ///< The same with an error flag.
    int refused = 0;
    double worstError = 0;  ///< In pixels, over the sheets with the right patches.
    double errorSum = 0;

    void Add(const Outcome& outcome, const TruthComparison& comparison) {
        if (!outcome.IsSuccess()) {
            ++refused;
        } else if (!comparison.HasRightLayout()) {
            ++(outcome.IsFlagged() ? wrongFlagged : wrongClean);
        } else {
            ++(comparison.IsRight() ? right : offCentre);
            worstError = std::max(worstError, comparison.worstError);
            errorSum += comparison.meanError;
        }
    }

    int Count() const { return right + offCentre + wrongClean + wrongFlagged + refused; }
    double MeanError() const { return errorSum / std::max(right + offCentre, 1); }
};

/// The bands of scan noise, in grey levels, by which the sheets are tallied apart.
std::string NoiseBand(double noise) {
    if (noise < 2.5) return "noise < 2.5";
    if (noise < 3.4) return "noise < 3.4";
    return "noise >= 3.4";
}

Outcome Detect(PatchPosExtractor& extractor, const cv::Mat& scan) {
    Outcome outcome;
    outcome.result = extractor.SetCisWholeImage(scan);
    if (outcome.result == AlgoResult::SUCCESS) outcome.result = extractor.DetectPatchForWholeImage();
    if (outcome.IsSuccess()) extractor.EvaluateConfidence(outcome.flags);
    return outcome;
}

/// A row of the table in the documentation of the benchmarks, which it can replace as it stands.
void PrintTally(const std::string& name, const Tally& tally) {
    std::printf("| %s | %d (%.1f %%) | %d | %d | %d | %d | %.1f px | %.2f px |\n", name.c_str(), tally.right,
                100.0 * tally.right / std::max(tally.Count(), 1), tally.offCentre, tally.wrongFlagged, tally.wrongClean,
                tally.refused, tally.worstError, tally.MeanError());
}

void PrintTable(const std::map<std::string, Tally>& byKind, const std::map<std::string, Tally>& byNoise,
                const Tally& all) {
    std::printf(
        "\n| Kind | Right | Off centre | Wrong, flagged | Wrong, clean | Refused | Worst error | Mean error |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const auto& [kind, tally] : byKind) PrintTally(kind, tally);
    for (const auto& [band, tally] : byNoise) PrintTally(band, tally);
    PrintTally("all " + std::to_string(all.Count()), all);
}

/// The seeds to draw: all of them, or those of `ZR5_SWEEP_SEEDS`, given as "FIRST-LAST" or "SEED", to look into a few.
struct SeedRange {
    uint32_t first = 1;
    uint32_t last = kSeeds;

    static SeedRange FromEnvironment() {
        SeedRange range;
        const char* text = std::getenv("ZR5_SWEEP_SEEDS");
        if (text == nullptr) return range;
        unsigned first = 0;
        unsigned last = 0;
        const int count = std::sscanf(text, "%u-%u", &first, &last);
        if (count >= 1) range = {first, count == 2 ? last : first};
        return range;
    }
    bool Holds(uint32_t seed) const { return first <= seed && seed <= last; }
};

void Sweep(benchmark::State& state) {
    const ScratchDirectory directory;
    const SeedRange range = SeedRange::FromEnvironment();
    std::map<std::string, Tally> byKind;
    std::map<std::string, Tally> byNoise;
    Tally all;
    uint32_t seed = 0;
    for ([[maybe_unused]] auto iteration : state) {
        if (!range.Holds(++seed)) continue;
        const RandomSheet sheet = MakeRandomSheet(seed);
        const sim::Scanner scanner(sheet.design, sheet.placement, sheet.flaws);
        const auto extractor = CreatePatchPosExtractor(0);
        const Outcome outcome = Detect(*extractor, scanner.Scan());

        const TruthComparison comparison = CompareWithTruth(extractor->WholePatchLists(), scanner);
        byKind[sheet.kind].Add(outcome, comparison);
        byNoise[NoiseBand(sheet.flaws.noise)].Add(outcome, comparison);
        all.Add(outcome, comparison);
        if (comparison.IsRight()) continue;
        std::printf("seed %u (%s, noise %.2f): %s, flags 0x%x%s, ", seed, sheet.kind, sheet.flaws.noise,
                    GetAlgoResultName(outcome.result), outcome.flags, outcome.IsFlagged() ? " (error)" : "");
        std::cout << comparison << std::endl;
    }
    PrintTable(byKind, byNoise, all);
    state.counters = {{"right_%", 100.0 * all.right / std::max(all.Count(), 1)},
                      {"off_centre", all.offCentre},
                      {"wrong_clean", all.wrongClean},
                      {"wrong_flagged", all.wrongFlagged},
                      {"refused", all.refused},
                      {"worst_px", all.worstError},
                      {"mean_px", all.MeanError()}};
}
BENCHMARK(Sweep)->Iterations(kSeeds)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
