/*
 * Searches whole simulated sheets for QR codes through the extractor. TakeIn scans a sheet into a
 * new extractor, DetectQRCode looks for a code and remembers how far it got, and SaveQRImage
 * writes out the cells of the last find. The order of calls therefore matters: repeated searches
 * resume, a save follows a successful search, and patch detection must still work on the same
 * extractor afterwards.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "patchposextractor.h"
#include "qrtruth.h"
#include "simulator/sheet/scanner.h"
#include "support/recognitiontruth.h"
#include "support/scratchdirectory.h"

namespace {

const sim::AreaDesign kChart{.origin = {12, 78}, .rows = 4, .cols = 10, .palette = sim::Palette::Strong};

std::unique_ptr<PatchPosExtractor> TakeIn(const sim::Scanner& scanner) {
    auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
    // An ASSERT would return without a value, which a function with a result cannot do, so a
    // failure here is only recorded and the caller goes on.
    EXPECT_EQ(extractor->SetCisWholeImage(scanner.Scan()), AlgoResult::SUCCESS);
    return extractor;
}

TEST(QRLocation, FindsACodeAnywhereOnASkewedSheet) {
    const ScratchDirectory directory;
    const struct {
        int version;
        int pixelsPerModule;
        int quarterTurns;
        cv::Point2d origin;
        double skew;
    } cases[] = {{1, 7, 0, {6, 6}, 3},   {1, 10, 3, {80, 122}, -1}, {2, 7, 1, {6, 125}, -3}, {4, 10, 1, {50, 10}, -0.6},
                 {7, 8, 2, {65, 20}, 0}, {7, 10, 3, {20, 20}, 1.9}, {15, 10, 1, {20, 6}, 2}};
    // Origins are in millimetres and the skews go up to 3 degrees either way. The smallest code is
    // 21 * 7 = 147 pixels wide, the largest 77 * 10 = 770, and each shares the sheet with a chart
    // that must not be taken for it.
    for (const auto& [version, pixelsPerModule, turns, origin, skew] : cases) {
        const cv::Mat modules = sim::EncodeQrModules("chart", version);
        const sim::Picture code = sim::QrPicture(origin, modules, pixelsPerModule, turns);
        const auto extractor =
            TakeIn(sim::Scanner({.size = sim::kA6, .areas = {kChart}, .pictures = {code}}, {.skew = skew}));
        EXPECT_TRUE(ShowsModules(extractor->DetectQRCode(kQRTables).cells, modules, turns)) << "version " << version;
    }
}

TEST(QRLocation, ResumesUntilEveryCandidateIsUsedUpAndLeavesTheSheetFitForDetection) {
    const ScratchDirectory directory;
    const cv::Mat small = sim::EncodeQrModules("small", 2);
    const cv::Mat large = sim::EncodeQrModules("large", 4);
    const sim::Scanner scanner({.size = sim::kA6,
                                .areas = {kChart},
                                .pictures = {sim::QrPicture({10, 20}, large), sim::QrPicture({60, 20}, small)}},
                               {.skew = 2});
    const auto extractor = TakeIn(scanner);
    const cv::Mat before = extractor->WholeImage().image.clone();

    const QRParamTables tables{{250, 96}, {0.25F, 0.5F}};  // No edge has a contrast of 250.
    // Each call goes on after the pair that succeeded last: first the small code with 0.25 and
    // 0.5, then the large one with both. These four finds use up everything, so later calls keep
    // failing instead of starting over.
    for (const cv::Mat& modules : {small, large}) {
        for (const float tolerance : tables.cellSizeTolerances) {
            const QRDetection detection = extractor->DetectQRCode(tables);
            EXPECT_TRUE(ShowsModules(detection.cells, modules));
            EXPECT_EQ(detection.parameters, (QRDetectedParams{tolerance, 96}));
        }
    }
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(extractor->DetectQRCode(tables).result, AlgoResult::QRCODE_NOT_FOUND);
    std::optional<platform::PrivateFile> file = platform::PrivateFile::Create("code.bmp");
    std::vector<uint8_t> picture;
    ASSERT_TRUE(file);
    // The last search failed, so there is nothing to save from the earlier finds, and the answer
    // differs from the THERE_IS_NO_DATA that follows a completed save.
    EXPECT_EQ(extractor->SaveQRImage(*file, 1, picture), AlgoResult::QRCODE_NOT_FOUND);

    EXPECT_EQ(cv::countNonZero(extractor->WholeImage().image != before), 0);
    ASSERT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
    // Only the first list is held against the design; detection must therefore have produced at
    // least one.
    EXPECT_TRUE(MatchesTruth(std::span(extractor->WholePatchLists()).first(1), scanner));
}

TEST(QRLocation, SavesTheCellImageOnce) {
    const ScratchDirectory directory;
    const cv::Mat modules = sim::EncodeQrModules("chart", 2);
    const auto extractor = TakeIn(sim::Scanner({.size = sim::kA6, .pictures = {sim::QrPicture({30, 30}, modules)}}));
    const QRDetection detection = extractor->DetectQRCode(kQRTables);
    ASSERT_TRUE(ShowsModules(detection.cells, modules));

    std::optional<platform::PrivateFile> unknownFormat = platform::PrivateFile::Create("code.xyz");
    std::optional<platform::PrivateFile> file = platform::PrivateFile::Create("code.bmp");
    ASSERT_TRUE(unknownFormat && file);
    std::vector<uint8_t> picture;
    // A failed write must not use up the cell image, as the next call still has to save it.
    EXPECT_EQ(extractor->SaveQRImage(*unknownFormat, 3, picture), AlgoResult::FILE_WRITE_ERROR);
    ASSERT_EQ(extractor->SaveQRImage(*file, 3, picture), AlgoResult::SUCCESS);
    const cv::Mat saved = cv::imread("code.bmp", cv::IMREAD_GRAYSCALE);
    // Version 2 has 25 modules; with a quiet zone of 4 on both sides that makes 33, at 3 pixels
    // each 99.
    ASSERT_EQ(saved.size(), cv::Size(99, 99));
    EXPECT_EQ(cv::countNonZero(saved != sim::QrPicture({}, detection.cells, 3).pixels), 0);
    // The buffer receives the picture in encoded form and must decode to the same pixels as the
    // file.
    EXPECT_EQ(cv::countNonZero(cv::imdecode(picture, cv::IMREAD_GRAYSCALE) != saved), 0);
    EXPECT_EQ(extractor->SaveQRImage(*file, 3, picture), AlgoResult::THERE_IS_NO_DATA);
}

TEST(QRLocation, FindsNothingAmongSquarePatches) {
    const ScratchDirectory directory;
    const sim::AreaDesign squareChart{.origin = {20, 10}, .rows = 7, .cols = 7};
    const sim::AreaDesign isolated{.origin = {15, 80}, .rows = 2, .cols = 4, .patchSize = {12, 12}, .gap = {6, 6}};
    for (const auto& areas : {std::vector{kChart}, std::vector{squareChart, isolated}}) {
        const auto extractor = TakeIn(sim::Scanner({.size = sim::kA6, .areas = areas}, {.skew = -1}));
        // The second call checks that a search which found nothing does not turn up a code when it
        // is repeated.
        for (int call = 0; call < 2; ++call)
            EXPECT_EQ(extractor->DetectQRCode(kQRTables).result, AlgoResult::QRCODE_NOT_FOUND);
    }
}

}  // namespace
