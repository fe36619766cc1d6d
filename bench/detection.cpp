// Intake and detection of a whole sheet.

#include "patchposextractor.h"
#include "support/recognitiontruth.h"
#include "support/scratchdirectory.h"
#include "yardstick.h"

#include "simulator/sheet/samplesheets.h"

namespace {

/// Returns the seconds for each line of the scan.
double MeasureDetection(benchmark::State& state, const sim::Scanner& scanner, const cv::Mat& scan) {
    const ScratchDirectory directory;
    PatchLists lists;
    const double seconds = MeasureInPngWrites(state, [&] {
        const auto extractor = CreatePatchPosExtractor(0);
        extractor->SetCisWholeImage(scan, {.copyImage = true});
        extractor->DetectPatchForWholeImage();
        lists = extractor->WholePatchLists();
    });
    const TruthComparison comparison = CompareWithTruth(lists, scanner);
    if (!comparison.HasRightLayout()) state.SkipWithError("The patches are wrong.");
    state.counters["worst_px"] = comparison.worstError;
    return seconds / scan.rows;
}

void DetectA4(benchmark::State& state) {
    state.counters["us_per_line"] = 1e6 * MeasureDetection(state, A4Scanner(), A4Scan());
}
BENCHMARK(DetectA4)->Apply(WholeSheet);

/// The A4 target, continued for nearly as many lines as the instrument can capture.
void DetectLongestSheet(benchmark::State& state) {
    sim::SheetDesign design = sim::A4Target();
    design.size.height = 1580;
    design.areas[0].rows = 244;
    const sim::Scanner scanner(design, {.skew = 1.5});
    state.counters["us_per_line"] = 1e6 * MeasureDetection(state, scanner, scanner.Scan());
    state.counters["lines"] = scanner.LineCount();
}
BENCHMARK(DetectLongestSheet)->Apply(WholeSheet);

}  // namespace
