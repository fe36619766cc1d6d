#include <benchmark/benchmark.h>

#include "patchposextractor.h"
#include "simulator/sheet/samplesheets.h"
#include "support/qrtruth.h"
#include "support/scratchdirectory.h"
#include "yardstick.h"

namespace {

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

/// Versions 1 to 15 with modules of 7 to 10 pixels in all orientations, anywhere on a sheet skewed by up to 3 degrees.
void QrCodeSweep(benchmark::State& state) {
    const ScratchDirectory directory;
    cv::RNG random(1);
    int sheet = 0;
    for ([[maybe_unused]] auto iteration : state) {
        const int version = 1 + sheet % 15;
        const int pixelsPerModule = 7 + sheet / 15 % 4;
        const int turns = sheet / 60 % 4;
        const cv::Mat modules = sim::EncodeQrModules(std::to_string(sheet++), version);
        const double side = modules.cols * pixelsPerModule / sim::kPixelsPerMm;

        const bool isCodeAbove = random.uniform(0, 2) == 0;
        const sim::AreaDesign chart{.origin = {12, isCodeAbove ? 100.0 : 10.0}, .rows = 4, .cols = 10};
        const cv::Point2d origin(random.uniform(5.0, 100 - side), (isCodeAbove ? 5 : 50) + random.uniform(0.0, 90 - side));
        const sim::SheetDesign design{.size = sim::kA6, .areas = {chart}, .pictures = {sim::QrPicture(origin, modules, pixelsPerModule, turns)}, .seed = random.next()};
        const sim::Scanner scanner(design, {.position = random.uniform(0.0, 1.0), .skew = random.uniform(-3.0, 3.0)});

        // Like the core, whose decoder refuses a wrong cell image, go on until the right one comes.
        const auto extractor = TakeIn(scanner.Scan());
        QRDetection detection = extractor->DetectQRCode(kQRTables);
        state.counters["at_once"] += ShowsModules(detection.cells, modules, turns) ? 1 : 0;
        while (detection.result == AlgoResult::SUCCESS && !ShowsModules(detection.cells, modules, turns)) {
            detection = extractor->DetectQRCode(kQRTables);
        }
        state.counters[detection.result == AlgoResult::SUCCESS ? "found" : "missed"] += 1;
        if (detection.result != AlgoResult::SUCCESS) printf("MISS %d v%d px%d turns %d\n", sheet - 1, version, pixelsPerModule, turns);
    }
}
BENCHMARK(QrCodeSweep)->Iterations(240)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
