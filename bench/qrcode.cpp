// Finding QR codes on scanned sheets, and taking chart texts through the QR library and back.

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "barcode/barcodemanager.h"
#include "patchposextractor.h"
#include "qrtruth.h"
#include "simulator/sheet/samplesheets.h"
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

/// The characters of a text, and how many of them the largest code holds at the levels L, M, Q and H (ISO/IEC 18004).
struct TextMode {
    std::string_view alphabet;
    std::array<int, 4> capacity;
};

constexpr std::array kTextModes = {
    TextMode{"ABCXYZ0123456789:", {4296, 3391, 2420, 1852}},    // alphanumeric, like a chart's own text
    TextMode{"abcXYZ09: _\xE4\xC3", {2953, 2331, 1663, 1273}},  // bytes, like a comment
};

/// Every length that a chart's text may have, at every level, through the QR library and back. A text that does not
/// fit is refused; one that fits must come back whole. The argument is the text mode.
void RoundTripQrTexts(benchmark::State& state) {
    constexpr int kLongestText = 1999;
    constexpr uint32_t kLevels = 4;
    constexpr uint32_t kImageSize = 400;  // two pixels a module for the largest code
    constexpr const char* kPath = "code.bmp";
    const ScratchDirectory directory;
    const TextMode& mode = kTextModes[state.range()];
    cv::RNG random(1);
    for ([[maybe_unused]] auto iteration : state) {
        for (int length = 1; length <= kLongestText; ++length) {
            for (uint32_t level = 0; level < kLevels; ++level) {
                std::string text;
                while (std::ssize(text) < length) text += mode.alphabet[random(mode.alphabet.size())];
                const bool fits = length <= mode.capacity[level];
                uint32_t size = kImageSize;
                if (QREncode(kPath, text.c_str(), &level, &size) != QR_OK) {
                    state.counters[fits ? "refusedFitting" : "refusedTooLong"] += 1;
                    continue;
                }
                std::array<char, 2048> decoded{};
                int32_t capacity = decoded.size();
                const bool isWhole = QRDecode(decoded.data(), &capacity, kPath) == QR_OK && text == decoded.data();
                state.counters[!fits ? "acceptedTooLong" : isWhole ? "survived" : "lost"] += 1;
            }
        }
    }
}
BENCHMARK(RoundTripQrTexts)->DenseRange(0, 1)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
