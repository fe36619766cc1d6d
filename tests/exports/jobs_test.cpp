// Whole jobs on sheets that are fed askew and slip: every reading must be the true one of its patch.

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <opencv2/imgcodecs.hpp>

#include "host.h"
#include "support/hostchart.h"
#include "zr5sdk/jig.h"

namespace {

using testing::ElementsAre;
using testing::Pair;

/// Defined in the opposite order to that in which the detection lists the areas, which is by size. Each is more than
/// a patch high: the detection takes a chart no higher than the largest patch for a set of isolated patches.
sim::SheetDesign TwoAreas() {
    return {.size = sim::kA6,
            .areas = {{.origin = {20, 18}, .rows = 3, .cols = 6, .patchSize = {8, 12}},
                      {.origin = {14, 66}, .rows = 4, .cols = 9}}};
}

/// The kind of chart that is recognised as a matrix.
sim::SheetDesign IsisChart() {
    return {.size = {170, 190},
            .areas = {{.origin = {38, 52}, .rows = 5, .cols = 9, .patchSize = {10, 8}, .isisBar = sim::IsisBar::Top}}};
}

// Corners in hundredths of a millimetre, 3 mm outside the outline, in the order top left, top
// right, bottom left, bottom right. The first of the two areas, from 18 to 54 mm down the sheet,
// becomes 1500 to 5700, which stays clear of the second at 66 mm. The outline must lie at least 3
// mm from the left and top edges, since the coordinates are unsigned.
ZR5_ClipRect Around(const cv::Rect2d& millimetres) {
    const auto point = [](double x, double y) { return ZR5_Point{uint32_t(100 * x), uint32_t(100 * y)}; };
    const auto [left, top] = millimetres.tl() - cv::Point2d(3, 3);
    const auto [right, bottom] = millimetres.br() + cv::Point2d(3, 3);
    return {point(left, top), point(right, top), point(left, bottom), point(right, bottom)};
}

TEST(Job, TellsOfEachStepAndReadsEveryPatchOfASlippingSheet) {
    Host host;
    const sim::FedSheet sheet = Slipping(SmallChart());
    ASSERT_TRUE(host.Connect());
    ASSERT_TRUE(host.Feed(sheet));
    ASSERT_TRUE(host.PreMeasure());

    // Starts at 1, so that the 0 expected below must have been written by the call.
    uint32_t hasBarcode = 1;
    ZR5_BarcodeData barcode{};
    ZR5_ChartLayout layout{};
    ASSERT_EQ(ZR5_GetPatchRecogResult(&hasBarcode, &barcode, &layout, nullptr), ZR5_OK);
    EXPECT_EQ(hasBarcode, 0);
    EXPECT_THAT(layout.areaLayout[0], testing::FieldsAre(5, 9, 45));
    std::vector<ZR5_PatchMeasurePoint> points(45);
    // Room for one point fewer than the 45 patches is refused as a whole.
    EXPECT_TRUE(Gives(ZR5_GetMeasurePoint(points.data(), Number(44)), ZR5_ERROR_BUFFER_TOO_SMALL, 2055));
    ASSERT_EQ(ZR5_GetMeasurePoint(points.data(), Number(45)), ZR5_OK);
    // The centre of the last patch, row 4 and column 8, in hundredths of a millimetre: 2200 + 8.5
    // * 650 = 7725 across and 4500 + 4.5 * 650 = 7425 down. These are the places of the design,
    // within half a millimetre, although the sheet lies askew.
    EXPECT_NEAR(points.back().x, 2200 + 8.5 * 650, 50);
    EXPECT_NEAR(points.back().y, 4500 + 4.5 * 650, 50);

    ASSERT_TRUE(host.Measure(ZR5_MEASURE_RECOGNISED, ZR5_SAMPLES_1, 20));
    std::vector<uint32_t> statuses;
    std::vector<uint32_t> noticedTwenties;
    for (const Event& event : host.Events()) {
        statuses.push_back(event.status);
        // The division lets a notice come somewhat after its multiple of 20: counts from 20 to 39
        // give 1, and from 40 to 45 give 2.
        if (event.status == SDK_NOTYFY_PATCHCOUNT) noticedTwenties.push_back(event.measuredCounts / 20);
    }
    // The two 11s are the patch count notices. They must come before 9, the end of the
    // measurement.
    EXPECT_THAT(statuses, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 11, 11, 9));
    EXPECT_THAT(noticedTwenties, ElementsAre(1, 2));
    // Status 9, job 0 as no job was registered, page 1, and all 45 patches measured.
    EXPECT_THAT(host.Events().back(), testing::FieldsAre(9, 0, 1, 45));
    EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet()));

    ASSERT_TRUE(host.Exit());
    // Leaving the measurement discards the readings, so not even the first can be fetched.
    EXPECT_FALSE(AreTrueByIndex(sheet.scanner.Sheet(), 1));
    EXPECT_EQ(ZR5_Disconnect(), ZR5_OK);
}

// Which shows that the slip of these tests matters.
TEST(Job, MissesThePatchesOfThatSheetWithoutTheCorrection) {
    Host host;
    const sim::FedSheet sheet = Slipping(SmallChart());
    ASSERT_TRUE(host.Connect() && host.Feed(sheet) && host.PreMeasure());
    ASSERT_TRUE(host.Measure(ZR5_MEASURE_RECOGNISED, ZR5_SAMPLES_1 | ZR5_MODE_NO_CORRECTION));
    // All patches are counted as measured even so, which means that the failure below comes from
    // wrong values and not from a measurement that broke off.
    EXPECT_EQ(CurrentStatus().measuredCounts, 45);
    EXPECT_FALSE(AreTrueReadings(sheet.scanner.Sheet()));
}

// The image cannot tell a paper-white patch at the far end of the last row from the empty end of a short row, so it
// may go unread; a tinted one may not.
TEST(Job, MayLeaveOutOnlyAPaperWhitePatchAtTheEndOfTheLastRow) {
    Host host;
    const sim::FedSheet sheet = Slipping(SmallChart(13));
    // The seed must give bare paper as the last patch, or the test would show nothing about
    // leaving it out.
    ASSERT_EQ(sheet.scanner.Sheet().Patches().back().ink, sim::kNoInk);
    ASSERT_TRUE(host.Connect() && host.RunSheet(sheet));
    EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet()));

    sim::SheetDesign tinted = SmallChart(13);
    // The same inks in the same order, so that the second design differs from the printed sheet in
    // its last patch alone.
    for (const sim::Patch& patch : sheet.scanner.Sheet().Patches()) tinted.areas[0].inks.push_back(patch.ink);
    tinted.areas[0].inks.back() = {250, 250, 250};
    // Nothing is measured again: the readings of the first sheet are held against the tinted
    // design. If the last patch was left out, its tint no longer excuses that; if it was read, the
    // value is that of paper and not of the tint.
    EXPECT_FALSE(AreTrueReadings(sim::PrintedSheet(tinted)));
}

TEST(Job, RunsOverTheSerialPort) {
    Host host(Host::Link::Serial);
    const sim::FedSheet sheet = Slipping(SmallChart());
    ASSERT_TRUE(host.Connect());
    ASSERT_TRUE(host.RunSheet(sheet));
    EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet()));
}

TEST(Job, AveragesSeveralSamplesOfEachPatch) {
    Host host;
    const sim::FedSheet sheet =
        Slipping({.size = sim::kA6, .areas = {{.origin = {20, 40}, .rows = 3, .cols = 4, .patchSize = {14, 14}}}});
    ASSERT_TRUE(host.Connect() && host.Feed(sheet) && host.PreMeasure());
    ASSERT_TRUE(host.Measure(ZR5_MEASURE_RECOGNISED, ZR5_SAMPLES_2X2));
    // Four samples on each of the 3 x 4 patches make 48 points, while the readings stay one for
    // each patch.
    EXPECT_EQ(host.instrument.MeasuredPoints().size(), 4 * 12);
    EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet()));
}

// The unit is told of the sheet's last line measurement by the word "more" of the request: 1 before it, 0 in it.
TEST(Job, TellsTheUnitWhichLineMeasurementsAreTheSheetsLast) {
    constexpr uint32_t kLineMeasurement = 0x0106;
    constexpr size_t kRequestAt = 4;
    constexpr uint32_t kMeasure = 1;
    constexpr size_t kMoreAt = 28;
    for (const uint32_t samples : {ZR5_SAMPLES_1, ZR5_SAMPLES_2X2}) {
        Host host(Host::Link::Network, {.keepsRequests = true});
        const sim::FedSheet sheet =
            Slipping({.size = sim::kA6, .areas = {{.origin = {20, 40}, .rows = 5, .cols = 4, .patchSize = {14, 14}}}});
        ASSERT_TRUE(host.Connect() && host.Feed(sheet) && host.PreMeasure());
        // Empties the record, so that the later call returns the requests of the measurement
        // without those of the connection and the pre-measurement.
        host.instrument.TakeRequests();
        ASSERT_TRUE(host.Measure(ZR5_MEASURE_RECOGNISED, samples));
        ASSERT_TRUE(AreTrueReadings(sheet.scanner.Sheet()));

        std::vector<uint32_t> more;
        // Other requests are passed over: the first word must be the line measurement's code, and
        // the word at kRequestAt must ask for a measurement.
        for (const sim::Bytes& request : host.instrument.TakeRequests())
            if (sim::WordAt(request, 0) == kLineMeasurement && sim::WordAt(request, kRequestAt) == kMeasure)
                more.push_back(sim::WordAt(request, kMoreAt));
        ASSERT_FALSE(more.empty());
        EXPECT_EQ(more.back(), 0U) << samples << " samples";
        // Read backwards, the words must not fall, so once a 0 has come no 1 may follow. 1 1 0 0
        // passes, since several requests may belong to the last line measurement; 1 0 1 0 does
        // not.
        EXPECT_TRUE(std::is_sorted(more.rbegin(), more.rend())) << samples << " samples: a 0 before a 1";
        // Rules out a run in which every request is marked as the last, which the two checks above
        // would accept.
        EXPECT_EQ(more.front(), 1U) << samples << " samples";
    }
}

// One way of recognising a captured sheet. Without isDefined, the library gets neither a
// definition nor colours and must find the patches from the image alone.
struct ModeCase {
    const char* name;
    uint32_t mode;
    sim::SheetDesign design;
    bool isDefined = true;
};

// PrintToStringParamName makes the test's name from this output, so a name must be unique and hold
// only letters, digits and underscores.
void PrintTo(const ModeCase& mode, std::ostream* stream) { *stream << mode.name; }

class CapturedSheet : public testing::TestWithParam<ModeCase> {};

TEST_P(CapturedSheet, IsRecognisedAndRead) {
    const ModeCase& mode = GetParam();
    Host host;
    const sim::FedSheet sheet = Slipping(mode.design);
    ASSERT_TRUE(host.Connect() && host.Feed(sheet) && host.Capture());
    {
        // The library must have its own copies by the time it returns.
        const auto definition = std::make_unique<ZR5_ChartCoordinate>(DefinitionOf(mode.design));
        const HostColours colours(sheet.scanner.Sheet());
        // The 5 rows and 9 columns are passed in every mode. They are the size of the matrix chart
        // and the small chart; the charts with two areas must be recognised although neither of
        // their areas has that size.
        ASSERT_EQ(ZR5_StartPatchRecognition(&mode.mode, mode.isDefined ? definition.get() : nullptr,
                                            mode.isDefined ? &colours.record : nullptr, Number(5), Number(9)),
                  ZR5_OK);
    }
    ASSERT_TRUE(host.Await(SDK_WAIT_PATCHRECOG_COMPLETION));
    // Starts at a value other than the expected 0, so the check fails if the call leaves it alone.
    uint32_t reliability = 1;
    ZR5_ChartLayout layout{};
    ASSERT_EQ(ZR5_GetPatchRecognitionResult2(&reliability, &layout, nullptr), ZR5_OK);
    EXPECT_EQ(reliability, 0);
    EXPECT_EQ(layout.allPatchCount, sheet.scanner.Sheet().Patches().size());

    ASSERT_EQ(ZR5_StartMeasurement2(Number(ZR5_SAMPLES_1), Number(0)), ZR5_OK);
    ASSERT_TRUE(host.Await(SDK_WAIT_MEASURE_COMPLETION));
    EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet()));
}

INSTANTIATE_TEST_SUITE_P(Job, CapturedSheet,
                         testing::Values(ModeCase{"Auto", RECOG_AUTO, SmallChart(), false},
                                         ModeCase{"AutoWithDefinition", RECOG_AUTO, TwoAreas()},
                                         ModeCase{"Definition", RECOG_DEFINITION, TwoAreas()},
                                         ModeCase{"Coordinate", RECOG_COORDINATE, TwoAreas()},
                                         ModeCase{"Matrix", RECOG_MATRIX, IsisChart(), false},
                                         ModeCase{"Combine", RECOG_COMBINE, TwoAreas()}),
                         testing::PrintToStringParamName());

TEST(Job, NamesThePatchesOfATurnedSheetAsTheyAreDefinedAfterASecondRecognition) {
    Host host;
    // Two quarter turns: the sheet is fed upside down, while the definition below describes it
    // upright.
    const sim::FedSheet turned = Slipping(SmallChart(), 2);
    const ZR5_ChartCoordinate definition = DefinitionOf(SmallChart());
    const HostColours colours(turned.scanner.Sheet());
    ASSERT_TRUE(host.Connect() && host.Feed(turned) && host.PreMeasure());
    ASSERT_EQ(ZR5_StartPatchRecognition(Number(RECOG_COMBINE), &definition, &colours.record, nullptr, nullptr), ZR5_OK);
    // From the moment the second recognition is accepted, the earlier result may no longer be
    // measured, although a pre-measurement had already finished.
    EXPECT_TRUE(Gives(ZR5_StartMeasurement2(Number(1), Number(0)), ZR5_ERROR_WRONG_STATUS, 8018));
    // PreMeasure has moved the cursor past the first completion, so the one awaited here belongs
    // to the second recognition.
    ASSERT_TRUE(host.Await(SDK_RUN_PATCHRECOG) && host.Await(SDK_WAIT_PATCHRECOG_COMPLETION) && host.Measure());
    // The positions come from the library, so this fails if the turn is ignored: the patch in row
    // 0, column 0 would then be named row 4, column 8.
    EXPECT_TRUE(AreTrueByIndex(turned.scanner.Sheet(), 45));

    // The turn is not applied to the next sheet.
    const sim::FedSheet upright = Slipping(SmallChart(2));
    ASSERT_TRUE(host.Exit() && host.RunSheet(upright));
    EXPECT_TRUE(AreTrueReadings(upright.scanner.Sheet()));
}

TEST(Job, ReadsAMatchedChartByItsDefinition) {
    Host host;
    const sim::FedSheet sheet = Slipping(TwoAreas());
    ASSERT_TRUE(host.Connect() && host.Feed(sheet) && host.PreMeasure());
    // Nothing has been matched yet, so there is no matched chart to measure.
    EXPECT_TRUE(
        Gives(ZR5_StartMeasurement(Number(ZR5_MEASURE_MATCHED), Number(1), Number(0)), ZR5_ERROR_NOT_MATCHED, 2097));

    // The area that was recognised second is the only one defined.
    ZR5_ChartCoordinate definition = DefinitionOf(TwoAreas());
    // Cuts the definition down to its first area, with 3 x 6 = 18 patches, while two areas were
    // recognised on the sheet.
    definition.allAreaCount = 1;
    definition.allPatchCount = 18;
    ZR5_ChartCoordinate matched{};
    std::vector<ZR5_PatchMeasurePoint> points(18);
    // The differing number of areas is reported, but the match is still delivered, and the
    // measurement below goes by it.
    ASSERT_EQ(ZR5_MatchingChart(&definition, points.data(), Number(18), &matched), ZR5_ERROR_MATCH_AREA_COUNT);
    EXPECT_EQ(matched.allPatchCount, 18);
    ASSERT_TRUE(host.Measure(ZR5_MEASURE_MATCHED));
    EXPECT_EQ(CurrentStatus().measuredCounts, 18);
    // The first 18 patches of the printed sheet are those of its first area, the one that was
    // matched.
    EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet(), 18));
}

TEST(Job, ReadsOnlyTheClippedChart) {
    Host host;
    const sim::FedSheet sheet = Slipping(TwoAreas());
    ASSERT_TRUE(host.Connect() && host.Feed(sheet) && host.PreMeasure());
    // One rectangle, drawn around the first area; the second area lies wholly outside it.
    const ZR5_ClipRects firstArea = {1, {Around(TwoAreas().areas[0].Outline())}};
    ASSERT_EQ(ZR5_ClippingChart(&firstArea), ZR5_OK);

    // What comes back, with its picture and its regions, is a definition to match.
    uint32_t hasBarcode = 0;
    ZR5_BarcodeData barcode{};
    std::vector<uint8_t> picture(size_t{1300} * 1800);
    ZR5_ChartCoordinate clipped{};
    // The caller provides the memory for the picture. The vector must live until the matching
    // below, which is handed the same record.
    clipped.chartImage.pImage = picture.data();
    ASSERT_EQ(ZR5_GetPatchRecogResult(&hasBarcode, &barcode, nullptr, &clipped), ZR5_OK);
    ASSERT_EQ(clipped.imageFlag, 1);
    ASSERT_EQ(clipped.allPatchCount, 18);
    ZR5_ChartCoordinate matched{};
    std::vector<ZR5_PatchMeasurePoint> points(18);
    // After the clipping a single area is left on either side, so the match succeeds without the
    // complaint about the number of areas.
    ASSERT_EQ(ZR5_MatchingChart(&clipped, points.data(), Number(18), &matched), ZR5_OK) << ZR5_GetLastError();

    ASSERT_TRUE(host.Measure(ZR5_MEASURE_MATCHED));
    EXPECT_EQ(CurrentStatus().measuredCounts, 18);
    EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet(), 18));
}

// With too few points for the patches, with or without a clipping, neither the picture nor the points are written.
TEST(Job, GivesThePictureOfTheSheetOnlyTogetherWithItsPoints) {
    // The two functions take the same arguments but report the same failure differently: the
    // public one by its error group, the factory one directly by the internal code 2055.
    struct Call {
        const char* name;
        uint32_t (*get)(ZR5_ImageData*, ZR5_PatchMeasurePoint*, const uint32_t*);
        uint32_t tooFew;
    };
    const Call calls[] = {{"ZR5_GetChartImage", ZR5_GetChartImage, ZR5_ERROR_BUFFER_TOO_SMALL},
                          {"JIG_GetChartImageAndMeasPoint", JIG_GetChartImageAndMeasPoint, 2055}};
    Host host;
    const sim::FedSheet sheet = Slipping(TwoAreas());
    ASSERT_TRUE(host.Connect() && host.Feed(sheet) && host.PreMeasure());
    const ZR5_ClipRects firstArea = {1, {Around(TwoAreas().areas[0].Outline())}};
    // The order matters, since the clipping stays in force for the sheet: the whole sheet has to
    // be asked for first.
    for (const bool isClipped : {false, true}) {
        if (isClipped) {
            ASSERT_EQ(ZR5_ClippingChart(&firstArea), ZR5_OK);
        }
        // 18 patches in the clipped area, 18 + 36 = 54 on the whole sheet.
        const uint32_t patchCount = isClipped ? 3 * 6 : 3 * 6 + 4 * 9;
        for (const Call& call : calls) {
            constexpr uint8_t kUnwritten = 7;
            std::vector<uint8_t> picture(size_t{1300} * 1800, kUnwritten);
            ZR5_ImageData image = {1300, 1800, 8, 0, picture.data()};
            // Filled with values that can be recognised afterwards: 99 is no area of this chart,
            // so an untouched point shows.
            std::vector<ZR5_PatchMeasurePoint> points(patchCount, {-1, -1, 99, 99, 99});
            const auto isUnwritten = [&] {
                return std::ranges::count(picture, kUnwritten) == std::ssize(picture) && points.front().area == 99;
            };
            EXPECT_EQ(call.get(&image, points.data(), Number(patchCount - 1)), call.tooFew) << call.name << isClipped;
            EXPECT_TRUE(isUnwritten()) << call.name << isClipped;
            EXPECT_EQ(call.get(&image, points.data(), Number(patchCount)), ZR5_OK) << call.name << isClipped;
            EXPECT_FALSE(isUnwritten()) << call.name << isClipped;
            // isUnwritten() turns false as soon as either the picture or the first point is
            // written, so the last point is checked separately.
            EXPECT_NE(points.back().area, 99U) << call.name << isClipped;
        }
    }
}

// A careless host may call the factory interface on one thread while another clips the sheet: the calls that empty the
// stored lines must not free the scan under the clipping. ThreadSanitizer reports a scan freed under it; without that
// the fault may pass unseen.
TEST(Job, ClipsTheScanWhileAFactoryCallOnAnotherThreadEmptiesTheStoredLines) {
    struct Case {
        const char* name;
        uint32_t (*empty)();
    };
    // Lambdas without captures convert to the plain function pointer that Case holds.
    const Case cases[] = {{"JIG_StartSpeedRate", [] { return JIG_StartSpeedRate(nullptr); }},
                          {"JIG_StartPositionCalibration", [] {
                               const JIG_PositionCalibration run = {{0, 45, 3880, 0, 3882, 0}};
                               return JIG_StartPositionCalibration(&run);
                           }}};
    for (const Case& call : cases) {
        // Each case needs a scan of its own, because the factory call empties the stored lines.
        Host host;
        const sim::FedSheet sheet = Slipping(TwoAreas());
        ASSERT_TRUE(host.Connect() && host.Feed(sheet) && host.PreMeasure()) << call.name;
        const ZR5_ClipRects firstArea = {1, {Around(TwoAreas().areas[0].Outline())}};
        // std::launch::async forces a second thread. With the default policy the loop could be put
        // off until get(), and the calls would never overlap.
        auto clipping = std::async(std::launch::async, [&] {
            uint32_t result = ZR5_OK;
            while (result == ZR5_OK) result = ZR5_ClippingChart(&firstArea);
            return result;
        });
        EXPECT_EQ(call.empty(), 0U) << call.name;
        // The loop ends at the first clipping that is refused, and the only refusal accepted is
        // the one that comes when the scan is gone.
        EXPECT_EQ(clipping.get(), ZR5_ERROR_INVALID_ARGUMENT) << call.name << ": with no scan left to clip";
    }
}

TEST(Job, DeliversThePrintedQrCodeAndThePictureOfThePaper) {
    Host host;
    ZR5_BarcodeData printed = PrintedBarcode();
    // The library both makes the code and reads it back, so the record must survive printing,
    // feeding askew and scanning.
    ASSERT_EQ(ZR5_CreateBarcodeImage("code.png", &printed, Number(1), Number(8)), ZR5_OK);
    sim::SheetDesign design = SmallChart();
    design.pictures = {{{20, 10}, cv::imread("code.png", cv::IMREAD_GRAYSCALE)}};
    ASSERT_TRUE(host.Connect() && host.Feed(Slipping(design)) && host.Capture());

    uint32_t state = BARCODE_NOTFOUND;
    uint32_t size = 0;
    ZR5_BarcodeData read{};
    // Without an image record the call gives the barcode and the size of the picture, from which
    // the buffer below is made.
    ASSERT_EQ(ZR5_GetCaptureResult(&state, &read, &size, nullptr), ZR5_OK);
    EXPECT_EQ(state, BARCODE_FOUND);
    // Compares every byte, including the unused areas, so the reading must leave zeros where
    // PrintedBarcode has them.
    EXPECT_EQ(std::memcmp(&read, &printed, sizeof read), 0);

    std::vector<uint8_t> pixels(size);
    ZR5_ImageData image = {0, 0, 0, 0, pixels.data()};
    ASSERT_EQ(ZR5_GetCaptureResult(&state, &read, &size, &image), ZR5_OK);
    // A6 is 105 x 148 mm. The margin of 6 pixels allows for finding the edges of a sheet that lies
    // askew.
    EXPECT_NEAR(image.width, 105 * sim::kPixelsPerMm, 6);
    EXPECT_NEAR(image.height, 148 * sim::kPixelsPerMm, 6);
    // One byte for each pixel, with no padding at the ends of the rows.
    EXPECT_EQ(image.width * image.height, size);
}

// A record that states a size must have room for the picture. One of 0 x 0 leaves the room to the host.
TEST(Job, WritesThePictureOfThePaperOnlyIntoARecordWithRoomForIt) {
    struct Case {
        const char* name;
        uint32_t width;
        uint32_t height;
        bool fits;
    };
    constexpr uint8_t kUnwritten = 0xA5;
    Host host;
    ASSERT_TRUE(host.Connect() && host.Feed(Slipping(SmallChart())) && host.Capture());
    uint32_t state = BARCODE_FOUND;
    uint32_t size = 0;
    ZR5_BarcodeData read{};
    ASSERT_EQ(ZR5_GetCaptureResult(&state, &read, &size, nullptr), ZR5_OK);
    // What counts is the product of width and height against the size, not the shape: `size` x 1
    // fits, and `size` - 1 x 1 is one byte too small. A single zero still states a size, one
    // without room; only 0 x 0 states none.
    const Case cases[] = {
        {"16 x 16", 16, 16, false},
        {"16 x 0", 16, 0, false},
        {"0 x 16", 0, 16, false},
        {"a byte short", size - 1, 1, false},
        {"a row short", 1, size - 1, false},
        {"as large", size, 1, true},
        {"larger", size, 2, true},
        {"0 x 0", 0, 0, true},
    };
    for (const Case& record : cases) {
        // Twice the size needed, so that a write past the end of the picture lands in the buffer
        // and is seen by the last check.
        std::vector<uint8_t> pixels(2 * size, kUnwritten);
        const auto isUnwritten = [&](size_t first, size_t last) {
            return std::all_of(pixels.begin() + first, pixels.begin() + last,
                               [](uint8_t at) { return at == kUnwritten; });
        };
        ZR5_ImageData image = {record.width, record.height, 0, 0, pixels.data()};
        if (record.fits) {
            EXPECT_EQ(ZR5_GetCaptureResult(&state, &read, &size, &image), ZR5_OK) << record.name;
            // On success the stated size is replaced by the real one: `size` x 1 comes back as the
            // picture's own width and height.
            EXPECT_THAT(std::tuple(image.width * image.height, image.bitCount), testing::FieldsAre(size, 8))
                << record.name;
            EXPECT_FALSE(isUnwritten(0, size)) << record.name;
        } else {
            EXPECT_TRUE(Gives(ZR5_GetCaptureResult(&state, &read, &size, &image), ZR5_ERROR_BUFFER_TOO_SMALL, 2133))
                << record.name;
            // A refused record keeps its stated size and its bit count of 0.
            EXPECT_THAT(std::tuple(image.width, image.height, image.bitCount),
                        testing::FieldsAre(record.width, record.height, 0))
                << record.name;
            EXPECT_TRUE(isUnwritten(0, size)) << record.name;
        }
        EXPECT_TRUE(isUnwritten(size, pixels.size())) << record.name << ", beyond the picture";
    }
}

TEST(Job, TakesItsPagesFromTheFeederDrivenFromTheEventHandlerAlone) {
    // Declared before the host and so destroyed after it, since the handler refers to the sheets
    // until the host is gone. The different seeds would show up pages that were swapped.
    const std::vector sheets = {Slipping(SmallChart(1)), Slipping(SmallChart(2))};
    Host host;
    host.onEvent = [&](const Event& event) {
        if (event.status == SDK_WAIT_AUTHORITY) {
            // Outside the handler this status allows a disconnection; from inside it the call is
            // refused.
            EXPECT_TRUE(ZR5_Disconnect() == ZR5_ERROR_WRONG_STATUS);
        } else if (event.status == SDK_WAIT_FEED_COMPLETION) {
            EXPECT_EQ(ZR5_StartCapture(), ZR5_OK);
            // The first call must have changed the status by the time it returns, so a second one
            // straight after it is refused.
            EXPECT_EQ(ZR5_StartCapture(), ZR5_ERROR_WRONG_STATUS);
        } else if (event.status == SDK_WAIT_CAPTURE_COMPLETION) {
            EXPECT_EQ(ZR5_StartPatchRecognition(Number(RECOG_AUTO), nullptr, nullptr, nullptr, nullptr), ZR5_OK);
        } else if (event.status == SDK_WAIT_PATCHRECOG_COMPLETION) {
            EXPECT_EQ(ZR5_StartMeasurement2(Number(ZR5_SAMPLES_1), Number(0)), ZR5_OK);
        } else if (event.status == SDK_WAIT_MEASURE_COMPLETION) {
            // Pages are numbered from 1. The readings are checked before the exit below, which
            // discards them and makes way for the next page.
            EXPECT_TRUE(AreTrueReadings(sheets.at(event.pageNo - 1).scanner.Sheet()));
            EXPECT_EQ(ZR5_ExitMeasurement(Number(0), nullptr), ZR5_OK);
        }
    };
    ASSERT_TRUE(host.Connect());
    std::array<ZR5_DisplayImage, 2> pages{};
    std::strcpy(pages[0].msg1, "FIRST");
    std::strcpy(pages[1].msg1, "SECOND");
    uint32_t jobID = 0;
    ASSERT_EQ(ZR5_RegisterJob(&jobID, "PROFILE", Number(2), pages.data()), ZR5_OK);
    ASSERT_TRUE(host.instrument.StartJob(jobID));
    // The event from connecting has been used up by Connect, so this waits for a new one after the
    // job's start, before the feeder gets its sheets.
    ASSERT_TRUE(host.Await(SDK_WAIT_AUTHORITY));
    host.instrument.LoadFeeder(sheets);

    for (const uint32_t page : {1, 2}) {
        // An event can be awaited only after the handler has returned from it, so by now the
        // page's readings have been checked.
        ASSERT_TRUE(host.Await(SDK_WAIT_MEASURE_COMPLETION)) << page;
    }
    // The unit ends the job as its last page leaves, before the page's last event.
    std::vector<std::pair<uint32_t, uint32_t>> measuredPages;
    for (const Event& event : host.Events()) {
        if (event.status == SDK_RUN_MEASURE || event.status == SDK_WAIT_MEASURE_COMPLETION)
            measuredPages.emplace_back(event.jobID, event.pageNo);
    }
    // Two events for each page, the start and the end of its measurement, each carrying the job's
    // number and its own page number.
    EXPECT_THAT(measuredPages, ElementsAre(Pair(jobID, 1), Pair(jobID, 1), Pair(jobID, 2), Pair(jobID, 2)));
    std::vector<std::string> shown;
    for (const sim::Panel& panel : host.instrument.Memory().panels) shown.push_back(panel.line1);
    // Cuts off whatever was shown after the fifth panel. A shorter list is filled up with empty
    // strings and then fails the comparison.
    shown.resize(5);
    EXPECT_THAT(shown, ElementsAre("DEFAULT", "FIRST", "DEFAULT", "SECOND", "DEFAULT"));
}

}  // namespace
