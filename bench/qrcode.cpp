#include <benchmark/benchmark.h>

#include "patchposextractor.h"
#include "simulator/sheet/samplesheets.h"
#include "support/qrtruth.h"
#include "support/scratchdirectory.h"
#include "yardstick.h"

namespace {

constexpr int kVersions = 15;

std::unique_ptr<PatchPosExtractor> TakeIn(const cv::Mat& scan) {
    auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
    extractor->SetCisWholeImage(scan, {.copyImage = true});
    return extractor;
}

void FindQrCodeOnA4(benchmark::State& state) {
    const ScratchDirectory directory;
    const cv::Mat modules = sim::EncodeQrModules("Press profile", 5);
    sim::SheetDesign design = sim::A4Target();
    design.pictures = {sim::QrPicture({150, 265}, modules)};
    const cv::Mat scan = sim::Scanner(design, {.skew = 1.5}).Scan();

    std::vector<std::unique_ptr<PatchPosExtractor>> extractors;
    for (int run = 0; run < state.max_iterations; ++run) extractors.push_back(TakeIn(scan));
    auto extractor = extractors.begin();
    MeasureInPngWrites(state, [&] {
        if (!ShowsModules((*extractor++)->DetectQRCode(kQRTables).cells, modules)) state.SkipWithError("not found");
    });
}
BENCHMARK(FindQrCodeOnA4)->Apply(WholeSheet);

/// An A6 sheet with a small chart at one end and the code anywhere in the rest.
sim::SheetDesign SheetWithCode(sim::Picture code, cv::RNG& random) {
    const double side = code.pixels.cols / sim::kPixelsPerMm;
    const bool isCodeAbove = random.uniform(0, 2) == 0;
    code.origin = {random.uniform(5.0, 100 - side), (isCodeAbove ? 5 : 50) + random.uniform(0.0, 90 - side)};
    const sim::AreaDesign chart{.origin = {12, isCodeAbove ? 100.0 : 10.0}, .rows = 4, .cols = 10};
    return {.size = sim::kA6, .areas = {chart}, .pictures = {code}, .seed = random.next()};
}

/// Like the core, whose decoder refuses a wrong cell image, it asks until the right one comes.
bool IsLocated(const cv::Mat& scan, const cv::Mat& modules, int quarterTurns) {
    const auto extractor = TakeIn(scan);
    while (true) {
        const QRDetection detection = extractor->DetectQRCode(kQRTables);
        if (detection.result != AlgoResult::SUCCESS) return false;
        if (ShowsModules(detection.cells, modules, quarterTurns)) return true;
    }
}

/// Versions 1 to 15 in all four orientations, on sheets skewed by up to 3 degrees. The argument is pixels a module.
void LocateQrCodes(benchmark::State& state) {
    const ScratchDirectory directory;
    const int pixelsPerModule = static_cast<int>(state.range());
    cv::RNG random(pixelsPerModule);
    int sheet = 0;
    for ([[maybe_unused]] auto iteration : state) {
        const int version = 1 + sheet % kVersions;
        const int turns = sheet / kVersions;
        const cv::Mat modules = sim::EncodeQrModules(std::to_string(sheet++), version);
        const sim::SheetDesign design = SheetWithCode(sim::QrPicture({}, modules, pixelsPerModule, turns), random);
        const sim::Scanner scanner(design, {.position = random.uniform(0.0, 1.0), .skew = random.uniform(-3.0, 3.0)});
        state.counters[IsLocated(scanner.Scan(), modules, turns) ? "located" : "missed"] += 1;
    }
}
BENCHMARK(LocateQrCodes)->DenseRange(7, 10)->Iterations(4 * kVersions)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
