// The factory functions that capture, recognise and follow a sheet without the workflow.

#include "rig.h"
#include "simulator/sheet/qrcode.h"
#include "support/hostchart.h"
#include "support/scratchdirectory.h"
#include "zr5sdk/zr5.h"

namespace {

using testing::ElementsAre;

constexpr uint32_t kRows = 6;
constexpr uint32_t kColumns = 8;
// Patches are numbered row by row from 0, so index = row * kColumns + column; row 2, column 3 is 2
// * 8 + 3 = 19.
constexpr uint32_t kPatchCount = kRows * kColumns;
constexpr double kTolerance = 3;  // pixels

// Sizes and origins are in millimetres, while the library's chart coordinates are in hundredths of
// one, so this origin shows up there as 2000.
sim::SheetDesign Chart() {
    return {.size = sim::kA6, .areas = {{.origin = {20, 20}, .rows = kRows, .cols = kColumns}}};
}

// Same patches as Chart(), so DefinitionOf(Chart()) still describes this sheet; the code sits
// below the last row.
sim::SheetDesign ChartWithQrCode() {
    sim::SheetDesign design = Chart();
    design.pictures = {sim::QrPicture({20, 90}, sim::EncodeQrModules("ZR-5:011:TILE CHECK"))};
    return design;
}

// Distance in pixels between a position the library reports and the one where the simulated
// scanner puts the centre of the same patch. Row and column select the printed patch, and at()
// throws if their index reaches 48. Pass the slip that the image was scanned with, or none if it
// was scanned without.
double DistanceFromTruth(const JIG_PatchPosition& patch, const sim::Scanner& scanner, const sim::Slip& slip = {}) {
    const sim::Patch& printed = scanner.Sheet().Patches().at(patch.row * kColumns + patch.column);
    return cv::norm(cv::Point2d(patch.x, patch.y) - scanner.ToCis(printed.Centre(), slip));
}

// The count is asserted before the span is made, since the span takes kPatchCount entries on
// trust. A failing ASSERT leaves this function and not the calling test, which goes on.
void ExpectTruePositions(const JIG_PatchPositionData& record, const sim::Scanner& scanner) {
    ASSERT_EQ(record.patchCount, kPatchCount);
    for (const JIG_PatchPosition& patch : std::span(record.patches, kPatchCount))
        ASSERT_LT(DistanceFromTruth(patch, scanner), kTolerance);
}

/// A scan, and no instrument.
struct JigSheet : testing::Test {
    // The library is given the bare file name "qr.bmp", and the test looks for the result in this
    // directory.
    const ScratchDirectory scratch;
    // Members are built in the order of declaration: the scan needs the scanner, and the height
    // needs the scan.
    const sim::Scanner scanner{ChartWithQrCode(), {.skew = 1}};
    const cv::Mat scan = scanner.Scan();
    const uint32_t height = scan.rows;
};

TEST_F(Jig, FetchesTheLinesOfASheetAndOfASection) {
    const sim::Scanner scanner(sim::SheetDesign{.size = {40, 20}});
    Feed({.scanner = scanner, .firstLine = 25});
    CaptureSheet();

    cv::Mat lines(scanner.LineCount(), ZR5_CIS_WIDTH, CV_8UC1);
    uint32_t first = 0, width = 0, height = 0, size = 0;
    // A capacity of 1 byte is refused, but the call still reports the size that is needed, which
    // the next line relies on.
    EXPECT_EQ(JIG_GetImageData(lines.data, &first, &width, &height, &size, In(1)), 6001U);
    ASSERT_EQ(size, lines.total());
    ASSERT_EQ(JIG_GetImageData(lines.data, &first, &width, &height, &size, In(lines.total())), 0U);
    EXPECT_THAT((std::array{first, width, height}), ElementsAre(25, ZR5_CIS_WIDTH, lines.rows));
    EXPECT_EQ(cv::norm(lines, scanner.Scan()), 0);

    // Starts at 1 so that the 0 expected below must have been written by the call.
    uint8_t isFirst = 1;
    ASSERT_EQ(JIG_GetImageSectionStart(nullptr, nullptr, nullptr, In(140), In(149), In(0), &isFirst, In(125)), 0U);
    EXPECT_EQ(isFirst, 0);
    // Both ends of a section are included: 125 to 149 is 25 lines.
    ASSERT_EQ(JIG_GetImageDataSection(lines.data, &width, &size, In(125), In(149), In(lines.total())), 0U);
    EXPECT_EQ(size, 25U * ZR5_CIS_WIDTH);
    EXPECT_EQ(cv::norm(lines.rowRange(0, 25), scanner.ScanLines(100, 25)), 0);

    EXPECT_EQ(JIG_ClearImageData(), 0U);
    // The request that succeeded above now fails, so the lines it returned came from the store
    // just cleared.
    EXPECT_EQ(JIG_GetImageDataSection(lines.data, &width, &size, In(125), In(149), In(lines.total())), 6008U);

    const JIG_PixelMove move = {{1800, 200}};
    JIG_Position position{};
    EXPECT_EQ(JIG_MovePositionPixel(&move), 0U);
    EXPECT_EQ(JIG_GetPostion(&position), 0U);
    EXPECT_THAT((std::array{position.value1, position.value2}), ElementsAre(1800, 200));
}

// Captures a sheet, recognises its patches, then finds the first row again after the sheet has
// slipped, and measures it. The slip is the same at start and end, so it stays constant. The
// record of the recognition is checked without the slip, the band and its patches with it.
TEST_F(Jig, FollowsASlippedSheetAndMeasuresItsFirstLine) {
    const sim::Slip slip = {.shift = {1, 0.5}};
    const sim::Scanner scanner(Chart(), {.skew = 1});
    Feed({.scanner = scanner, .slipAtStart = slip, .slipAtEnd = slip, .firstLine = 0});
    CaptureSheet();
    const auto record = std::make_unique<JIG_PatchPositionData>();
    uint32_t confidence = 1;
    ASSERT_EQ(JIG_PatchRecognition(&confidence, record.get(), In(RECOG_AUTO), nullptr, nullptr, nullptr), 0U);
    EXPECT_EQ(confidence, 0U);
    ExpectTruePositions(*record, scanner);

    const JIG_PatchSequence* sequence = nullptr;
    uint32_t next = 0;
    int32_t start = 0, end = 0;
    ASSERT_EQ(JIG_GetCorrectionPatchPosition(nullptr, nullptr, nullptr, nullptr, &sequence), 0U);
    // The result is 1 here, not 0. The next patch is number 8, the first of the second row, so
    // this band serves the eight patches of the first row.
    ASSERT_EQ(JIG_DetermineNextLocalImageBottom(record.get(), In(110), &next, &start, &end), 1U);
    EXPECT_EQ(next, kColumns);
    // Start and end are both part of the band, hence the + 1.
    const cv::Mat band = scanner.ScanLines(start, end - start + 1, slip);
    ASSERT_EQ(JIG_GetCorrectionPatchPosition(band.data, In(band.cols), In(start), In(end), &sequence), 0U);
    // Guards the span below, which reads kColumns entries from begin.
    ASSERT_GE(sequence->end - sequence->begin, kColumns);

    std::vector<JIG_LinePoint> points;
    for (const JIG_PatchPosition& patch : std::span(sequence->begin, kColumns)) {
        EXPECT_LT(DistanceFromTruth(patch, scanner, slip), kTolerance);
        points.push_back({patch.x, patch.y, {}});
    }
    // The request keeps a pointer into the vector, so it is made after the last push_back, which
    // could have moved the points.
    JIG_LineMeasurement line = {JIG_LINE_MEASURE, 130, 150, 1, 0, 65, 0, kColumns, points.data()};
    ASSERT_EQ(JIG_StartLineMeasurement(&line), 0U);
    ASSERT_EQ(WaitWhile(sim::Motion::Measuring), 0U);

    // The request does not name a row or column; the call fills in position, and the printed patch
    // is looked up from that.
    const int32_t firstMeasured[] = {0, -1, -1};
    uint32_t position[3];
    sim::Reading reading{};
    ASSERT_EQ(ZR5_SetOption(In(ZR5_OPTION_OUTPUT), In(ZR5_OUTPUT_RECORD)), ZR5_OK);
    ASSERT_EQ(ZR5_GetData(position, reading.data(), In(reading.size()), firstMeasured), ZR5_OK);
    const sim::Ink printed = scanner.Sheet().Patches().at(position[1] * kColumns + position[2]).ink;
    EXPECT_THAT(reading, testing::Pointwise(testing::FloatNear(1e-5), sim::ReadingOf(printed)));
    EXPECT_EQ(JIG_ClearDataBuffer(), 0U);
    // The same request worked before the buffer was cleared.
    EXPECT_EQ(ZR5_GetData(position, reading.data(), In(reading.size()), firstMeasured), ZR5_ERROR_NO_READING);
}

// The call points record at data that this test neither allocates nor frees. JIG_FindPatch is not
// handed the record, so it depends on the recognition having run before it.
TEST_F(JigSheet, YieldsTheLibrarysRecordAndItsQrCode) {
    JIG_PatchPositionData* record = nullptr;
    uint32_t qrResult = 0;
    // In() cannot deduce its type from the argument and falls back to uint32_t, so a pointer to a
    // byte must be asked for by name.
    ASSERT_EQ(JIG_GetPatchPositionData(scan.data, ZR5_CIS_WIDTH, height, In<uint8_t>(ZR5_SAMPLES_1), &record, "qr.bmp",
                                       2, &qrResult),
              0U);
    ExpectTruePositions(*record, scanner);
    EXPECT_EQ(qrResult, 1U);
    EXPECT_EQ(scratch.Files("qr.bmp").size(), 1U);

    const uint16_t present[] = {0, 2, 3};
    // Rows count from 0, so kRows is the first one that does not exist.
    const uint16_t absent[] = {0, kRows, 0};
    uint16_t index = 0;
    JIG_PatchPosition patch{};
    EXPECT_EQ(JIG_FindPatch(present, &index, &patch), 0U);
    EXPECT_EQ(index, 2 * kColumns + 3);
    EXPECT_EQ(patch.x, record->patches[index].x);
    EXPECT_EQ(JIG_FindPatch(absent, nullptr, nullptr), 7067U);
}

// The order of calls matters. Matching is given no scan and builds on the pre-measurement; the
// chart image is likewise requested without a scan and builds on the clipping.
TEST_F(JigSheet, IsPreMeasuredMatchedDrawnAndClipped) {
    const JIG_PreMeasurementInput input = {scan.data, ZR5_CIS_WIDTH, height, ZR5_PREMEASURE_AUTO, ZR5_SAMPLES_1};
    JIG_PreMeasurementResult result{};
    ASSERT_EQ(JIG_PreMeasurement(&result, &input), 0U);
    EXPECT_EQ(result.layout.allPatchCount, kPatchCount);
    EXPECT_NEAR(result.coordinate.areaCoordinate[0].left, 2000, 50);
    EXPECT_EQ(result.barcodeFound, 1U);
    // The comment is what follows the second colon of the text in the QR code.
    EXPECT_STREQ(result.barcode.comment, "TILE CHECK");

    const ZR5_ChartCoordinate definition = DefinitionOf(Chart());
    ZR5_ChartCoordinate matched{};
    std::vector<ZR5_PatchMeasurePoint> points(kPatchCount);
    EXPECT_EQ(JIG_MatchingChart(&definition, points.data(), In(kPatchCount), &matched), 0U);
    EXPECT_EQ(matched.allPatchCount, kPatchCount);
    // The centre of the last column: 20 mm + 7.5 patches of 8 mm = 80 mm.
    EXPECT_NEAR(points.back().x, 8000, 50);

    // Corners run top left, top right, bottom left, bottom right. Three rows of 8 mm from 20 mm
    // end at 44 mm, hence 4400.
    const ZR5_ClipRects firstThreeRows = {1, {{{1800, 1800}, {8600, 1800}, {1800, 4400}, {8600, 4400}}}};
    ASSERT_EQ(JIG_ClippingChart(&firstThreeRows, scan.data, In(ZR5_CIS_WIDTH), &height), 0U);
    cv::Mat picture(scan.size(), CV_8UC1);
    ZR5_ImageData image = ImageDataOf(picture);
    // Blanks the points left by the matching and shrinks the list to the 24 patches inside the
    // clip.
    points.assign(3 * kColumns, {});
    ASSERT_EQ(JIG_GetChartImageAndMeasPoint(&image, points.data(), In(points.size())), 0U);
    // The image is as wide as the sheet, although the clip spans just 68 mm.
    EXPECT_NEAR(image.width, sim::kA6.width * sim::kPixelsPerMm, 10);
    EXPECT_EQ(points.back().row, 2U);
    EXPECT_NEAR(points.back().y, 4000, 50);
}

// Both variants have the same signature and must meet the same expectations, each with fresh
// records, so that the second cannot pass on results of the first.
TEST_F(JigSheet, IsAlignedWithItsDefinition) {
    const ZR5_ImageData raw = ImageDataOf(scan);
    const ZR5_ChartCoordinate definition = DefinitionOf(Chart());
    const HostColours colours(scanner.Sheet());
    for (const auto recognise : {JIG_PatchRecognition_V2, JIG_PatchRecognition_V2_ForTest}) {
        const auto record = std::make_unique<JIG_PatchPositionData>();
        const auto aligned = std::make_unique<JIG_PatchPositionData>();
        // Starts at 1, so the 0 expected below shows that the call wrote it.
        uint32_t confidence = 1;
        ASSERT_EQ(recognise(&confidence, record.get(), aligned.get(), In(RECOG_DEFINITION), &raw, &definition,
                            &colours.record),
                  0U);
        EXPECT_EQ(confidence, 0U);
        ExpectTruePositions(*record, scanner);
        ExpectTruePositions(*aligned, scanner);
    }
}

}  // namespace
