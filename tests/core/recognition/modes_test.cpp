// From the raw lines of a drawn sheet to what the host and the measurement are told, in each of the five modes.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <future>

#include <sys/stat.h>

#include "core/rig.h"
#include "reportedchart.h"
#include "support/chartreference.h"
#include "support/hostchart.h"
#include "support/scratchdirectory.h"

namespace {

using testing::HasSubstr;

/// The detection lists the largest area first; here it is the last. Clear of the 33 mm at each side of the sheet that
/// the head cannot reach when that side is fed last.
sim::SheetDesign ThreeAreas() {
    // Without gaps the areas cover 36 x 36, 42 x 35 and 90 x 55 mm, so ordering by size reverses
    // the host's order. A mix-up of area numbers therefore shows as misplaced patches.
    return {.size = {170, 180},
            .areas = {{.origin = {96, 38}, .rows = 4, .cols = 4, .patchSize = {9, 9}},
                      {.origin = {38, 38}, .rows = 5, .cols = 6, .patchSize = {7, 7}},
                      {.origin = {38, 88}, .rows = 5, .cols = 9, .patchSize = {10, 11}}}};
}

// Sheets of different seeds share the geometry of 11 * 9 = 99 patches, which lets a test exchange
// the colours alone.
sim::SheetDesign OneArea(uint32_t seed = 1) {
    return {.size = sim::kA6, .areas = {{.origin = {14, 18}, .rows = 11, .cols = 9}}, .seed = seed};
}

// Four patches are missing from the last row, which leaves 8 * 9 - 4 = 68. The unequal gaps would
// reveal an exchange of the two directions.
sim::SheetDesign ShortLastRow() {
    return {.size = sim::kA6,
            .areas = {{.origin = {12, 18}, .rows = 8, .cols = 9, .gap = {1, 2}, .missingInLastRow = 4}}};
}

sim::SheetDesign IsisChart() {
    return {.size = {170, 190},
            .areas = {{.origin = {38, 52}, .rows = 11, .cols = 13, .patchSize = {7, 8}, .isisBar = sim::IsisBar::Top}}};
}

/// What the host gives besides the scan.
enum class Given { Nothing, Geometry, Colours, Image };

/// A sheet under the sensor, with the host's records of it.
struct Job {
    // The requests made here point into the job, so it must outlive them and stay where it is.
    // Changes to its definition, colours or lines reach a request that was made earlier.
    explicit Job(const sim::SheetDesign& design, const sim::Placement& placement = {.skew = 1})
        : scanner(design, placement), definition(DefinitionOf(design)), colours(scanner.Sheet()) {}

    /// For the scan that the core already has.
    RecognitionRequest Repeat(uint32_t mode, Given given) {
        // The reference is scanned on first need and then kept. Rebuilding the definition discards
        // any change a test has made to it, and later requests with a definition carry the image
        // too, whatever they are given.
        if (given == Given::Image && image.empty()) {
            image = ScanGreyReference(scanner.Sheet());
            definition = DefinitionOf(scanner.Sheet().Design(), image);
        }
        // Rows and columns are copied even when no definition is given; the Matrix case gets its
        // 11 rows and 13 columns this way. Being copies, they do not follow later changes to the
        // definition.
        return {.recogMode = mode,
                .pCoordinate = given == Given::Nothing ? nullptr : &definition,
                .pPatchColors = given == Given::Colours ? &colours.record : nullptr,
                .rows = definition.areaLayout[0].rows,
                .columns = definition.areaLayout[0].columns};
    }

    // Passing the raw lines is what makes this a new scan; without them the core works on the one
    // it already has.
    RecognitionRequest Request(uint32_t mode, Given given) {
        RecognitionRequest request = Repeat(mode, given);
        request.pRawCISImage = &lines;
        return request;
    }

    // The order of these members matters: the scan is initialised from the scanner, and the lines
    // from the scan.
    sim::Scanner scanner;
    cv::Mat scan = scanner.Scan();
    ZR5_ImageData lines = ImageDataOf(scan);
    ZR5_ChartCoordinate definition;
    HostColours colours;
    cv::Mat image;
};

// In millimetres.
constexpr double kTolerance = 0.25;
constexpr double kPaperEdgeTolerance = 0.5;

/// The detection in a masked scan may take either side of the 0.4 mm outline for an area's edge.
constexpr double kMaskedTolerance = 0.35;

/// What is reckoned from the paper's corner also has the error of that corner.
constexpr double kPaperCornerError = 0.15;

testing::AssertionResult ReportsTruth(CQuillmarCore& core, const Job& job, double tolerance = kTolerance,
                                      int quarterTurns = 0) {
    const ReportErrors errors = CompareWithTruth(ReadReportedChart(core), job.scanner, quarterTurns);
    // The caller's tolerance applies to the record, and the points get 0.15 mm more, so 0.25
    // becomes 0.40. The coordinates and the sheet size have their own fixed limit, whatever the
    // caller passes.
    const bool isRight = errors.record <= tolerance && errors.points <= tolerance + kPaperCornerError &&
                         errors.coordinate <= kPaperEdgeTolerance && errors.sheetSize <= kPaperEdgeTolerance;
    return isRight ? testing::AssertionSuccess() : testing::AssertionFailure() << errors;
}

class Recognition : public testing::Test {
protected:
    // The locked view is a temporary that ends with this statement; the count is returned as a
    // copy.
    uint32_t RecordedPatches() { return core_.Buffer().LockPatches().record.patchCount; }

    // Declared before the core, so that it is also destroyed after it.
    ScratchDirectory directory_;
    CQuillmarCore core_;
};

struct ModeCase {
    const char* name;
    uint32_t mode;
    Given given;
    sim::SheetDesign design;
    sim::Placement placement;
    double tolerance = kTolerance;
};

void PrintTo(const ModeCase& mode, std::ostream* stream) { *stream << mode.name; }

// The turns of the placement run against the reported rotation: the cases named 90 are fed with
// three quarter turns and those named 270 with one. Where the patches are reckoned from the
// paper's edges, the tolerance is the wider one for those edges.
const ModeCase kModeCases[] = {
    {"Auto", RECOG_AUTO, Given::Nothing, OneArea(), {.position = 0.2, .skew = -2}},
    {"AutoWithColours", RECOG_AUTO, Given::Colours, ThreeAreas(), {.skew = 1.5}},
    {"AutoWithImage", RECOG_AUTO, Given::Image, ThreeAreas(), {.position = 0.8, .skew = -1}},
    {"DefinitionWithColours", RECOG_DEFINITION, Given::Colours, ThreeAreas(), {.skew = -1.5}},
    {"DefinitionWithImage", RECOG_DEFINITION, Given::Image, ThreeAreas(), {.position = 0.1, .skew = 0.5}},
    {"DefinitionWithShortLastRow", RECOG_DEFINITION, Given::Colours, ShortLastRow(), {.skew = 1}},
    {"Coordinate", RECOG_COORDINATE, Given::Geometry, ThreeAreas(), {.position = 0.9, .skew = 2}, kPaperEdgeTolerance},
    {"CoordinateWithShortLastRow",
     RECOG_COORDINATE,
     Given::Geometry,
     ShortLastRow(),
     {.skew = -3},
     kPaperEdgeTolerance},
    {"Matrix", RECOG_MATRIX, Given::Nothing, IsisChart(), {.skew = 1}},
    {"Combine0", RECOG_COMBINE, Given::Colours, ThreeAreas(), {.skew = 1}},
    {"Combine90", RECOG_COMBINE, Given::Colours, ThreeAreas(), {.skew = -1, .quarterTurns = 3}},
    {"Combine180", RECOG_COMBINE, Given::Colours, ThreeAreas(), {.skew = 2, .quarterTurns = 2}},
    {"Combine270", RECOG_COMBINE, Given::Colours, ThreeAreas(), {.skew = -2, .quarterTurns = 1}},
    {"CombineIsis0", RECOG_COMBINE, Given::Colours, IsisChart(), {.skew = -1}},
    {"CombineIsis90", RECOG_COMBINE, Given::Colours, IsisChart(), {.skew = 1, .quarterTurns = 3}},
    {"CombineIsis180", RECOG_COMBINE, Given::Colours, IsisChart(), {.skew = 1, .quarterTurns = 2}},
    {"CombineIsis270", RECOG_COMBINE, Given::Colours, IsisChart(), {.skew = -1, .quarterTurns = 1}},
    {"CombineWithImage", RECOG_COMBINE, Given::Image, OneArea(), {.skew = 1}, kMaskedTolerance},
};

class RecognitionMode : public Recognition, public testing::WithParamInterface<ModeCase> {};

TEST_P(RecognitionMode, ReportsTheSheetAsItWasFed) {
    const ModeCase& mode = GetParam();
    Job job(mode.design, mode.placement);
    ASSERT_EQ(core_.PatchRecognition(job.Request(mode.mode, mode.given)), kOk);
    EXPECT_TRUE(ReportsTruth(core_, job, mode.tolerance, mode.placement.quarterTurns));
    // Three quarter turns give (4 - 3) % 4 * 90 = 90. The remainder keeps an unturned sheet at 0
    // instead of 360.
    EXPECT_EQ(core_.CombineRotation(), (4U - mode.placement.quarterTurns) % 4 * 90);
    EXPECT_EQ(core_.GetConfidence(), 0U);
    EXPECT_EQ(core_.PremeasureErrorCode(), PREMEASURE_OK);
}
INSTANTIATE_TEST_SUITE_P(Five, RecognitionMode, testing::ValuesIn(kModeCases), testing::PrintToStringParamName());

TEST(RecognitionAfterConnection, JudgesByTheLevelsOfTheFileThatTheConnectionRead) {
    const ScratchDirectory directory;
    // A warning at any deviation of the columns' intervals and an error at any of the rows'.
    std::ofstream("ConfidenceParam.ini") << "patchWidthDeviationLevel 0 1000\npatchHeightDeviationLevel 0 0\n";
    // The levels are in the file before the rig exists: the temporary stream above closes at the
    // end of its statement, which flushes the text.
    Rig rig;
    Job job(OneArea());
    ASSERT_EQ(rig.core.PatchRecognition(job.Request(RECOG_AUTO, Given::Nothing)), kOk);
    // The first number of a level is the warning's and the second the error's. The widths with 0
    // and 1000 give a warning; the heights with 0 and 0 give the error without the warning beside
    // it.
    EXPECT_EQ(rig.core.GetConfidence(),
              ZR5_CONFIDENCE_W_PATCH_WIDTH_DEVIATION | ZR5_CONFIDENCE_E_PATCH_HEIGHT_DEVIATION);

    // The file is removed before connecting again, so the second connection finds none and the
    // levels of the first must not survive it.
    std::filesystem::remove("ConfidenceParam.ini");
    ASSERT_EQ(rig.core.Connect(ZR5_DEVICE_NETWORK, rig.address, LifePolling::Off), kOk);
    ASSERT_EQ(rig.core.PatchRecognition(job.Request(RECOG_AUTO, Given::Nothing)), kOk);
    EXPECT_EQ(rig.core.GetConfidence(), 0U) << "the defaults";
}

// Both sheets have the same design but lie near opposite ends of the sensor with opposite skews.
// Any position kept from the first would shift the patches of the second well beyond the
// tolerance.
TEST_F(Recognition, ForgetsWhereTheLastSheetLay) {
    Job first(OneArea(), {.position = 0.1, .skew = 2});
    Job second(OneArea(), {.position = 0.9, .skew = -1});
    for (Job* job : {&first, &second}) {
        ASSERT_EQ(core_.PatchRecognition(job->Request(RECOG_COORDINATE, Given::Geometry)), kOk);
        EXPECT_TRUE(ReportsTruth(core_, *job, kPaperEdgeTolerance));
    }
}

// With gaps of 8 mm between patches of 12 mm, the patches are seen singly and give no skew. The
// angle then has to come from the paper, and a limit of 0.1 around -0.7 rules out an assumed angle
// of 0.
TEST_F(Recognition, PlacesPatchesByThePapersEdgesWhenNoAreaShowsTheSkew) {
    Job job(
        {.size = sim::kA5, .areas = {{.origin = {30, 40}, .rows = 7, .cols = 5, .patchSize = {12, 12}, .gap = {8, 8}}}},
        {.skew = -0.7});
    ASSERT_EQ(core_.PatchRecognition(job.Request(RECOG_COORDINATE, Given::Geometry)), kOk);
    const ReportErrors errors = CompareWithTruth(ReadReportedChart(core_), job.scanner);
    EXPECT_LE(std::max(errors.record, errors.points), kPaperEdgeTolerance) << errors;
    EXPECT_NEAR(core_.GetChartPaper().angle, -0.7, 0.1)
        << "A single patch reads as upright; the paper's edge does not.";
}

TEST_F(Recognition, GoesOnWhenTheReferencePictureCannotBeWritten) {
    // The pipe takes the name of the picture. The assertion matters, since without the pipe the
    // picture could be written and the test would show nothing.
    ASSERT_EQ(mkfifo("Template(Color).png", S_IRUSR | S_IWUSR), 0);  // would wait for ever for a reader
    Job job(OneArea());
    ASSERT_EQ(core_.PatchRecognition(job.Request(RECOG_DEFINITION, Given::Colours)), kOk);
    EXPECT_TRUE(ReportsTruth(core_, job));
}

TEST_F(Recognition, DeliversThePatchesAgainWhenRepeated) {
    Job job(OneArea());
    ASSERT_EQ(core_.PatchRecognition(job.Request(RECOG_DEFINITION, Given::Colours)), kOk);
    // Removal succeeds only if the first recognition wrote the picture. From here on, a new file
    // of that name is the sign of another match.
    ASSERT_TRUE(std::filesystem::remove("Template(Color).png"));
    // The repeats carry no lines, so they rest on the stored scan. Combining comes twice, so that
    // it also follows a recognition of its own mode.
    for (const uint32_t mode : {RECOG_DEFINITION, RECOG_AUTO, RECOG_COMBINE, RECOG_COMBINE}) {
        ASSERT_EQ(core_.PatchRecognition(job.Repeat(mode, Given::Colours)), kOk) << mode;
        EXPECT_TRUE(ReportsTruth(core_, job)) << mode;
    }
    EXPECT_THAT(directory_.Files("Template"), testing::IsEmpty()) << "The chart was matched again.";
}

TEST_F(Recognition, ReusesNoAlignmentForAnotherChartWithTheSameChecksum) {
    Job job(OneArea());
    ASSERT_EQ(core_.PatchRecognition(job.Request(RECOG_DEFINITION, Given::Colours)), kOk);

    // The same geometry with another seed changes the colours while the definition stays the same,
    // so the colours themselves must take part in deciding on reuse.
    const HostColours otherColours{sim::PrintedSheet(OneArea(2))};
    RecognitionRequest recoloured = job.Repeat(RECOG_DEFINITION, Given::Colours);
    recoloured.pPatchColors = &otherColours.record;
    ASSERT_TRUE(std::filesystem::remove("Template(Color).png"));
    // The return value is left unchecked here and below, because what counts is whether the
    // picture appears again.
    core_.PatchRecognition(recoloured);
    EXPECT_TRUE(std::filesystem::remove("Template(Color).png"));

    // The request points to this definition, so the exchange reaches it. 11 x 9 becomes 9 x 11
    // with 99 patches as before, so comparing the number of patches would not notice the
    // difference.
    std::swap(job.definition.areaLayout[0].rows, job.definition.areaLayout[0].columns);
    core_.PatchRecognition(recoloured);
    EXPECT_TRUE(std::filesystem::remove("Template(Color).png"));
}

// The first attempt, with lines, succeeds with a warning about the size. Repeats on the same scan
// then fail with 2124 in the three modes that are given colours, and leave no patches in the
// record.
TEST_F(Recognition, RemembersThatAChartIsNotTheOneOnTheSheet) {
    Job job(OneArea());
    Job other({.size = sim::kA6, .areas = {{.origin = {10, 12}, .rows = 4, .cols = 6, .patchSize = {13, 19}}}});
    RecognitionRequest request = other.Repeat(RECOG_DEFINITION, Given::Colours);
    // The definition and colours come from one chart and the scanned lines from another.
    request.pRawCISImage = &job.lines;
    EXPECT_EQ(core_.PatchRecognition(request), kOk);
    EXPECT_EQ(core_.GetConfidence(), ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH);

    for (const uint32_t mode : {RECOG_AUTO, RECOG_DEFINITION, RECOG_COMBINE}) {
        // Cleared in each round, so that the code checked below was set by this round and not by
        // the one before.
        core_.ClearPremeasurementError();
        EXPECT_EQ(core_.PatchRecognition(other.Repeat(mode, Given::Colours)), 2124U);
        EXPECT_EQ(core_.PremeasureErrorCode(), PREMEASURE_E_DEFDATA_SIZE_MISMATCH);
        EXPECT_EQ(RecordedPatches(), 0U);
    }
    // This mode works from the geometry alone, so the failed match does not bar it.
    EXPECT_EQ(core_.PatchRecognition(other.Repeat(RECOG_COORDINATE, Given::Geometry)), kOk);
}

TEST_F(Recognition, FailsWhereTheChartIsNotFound) {
    Job job(OneArea());
    const Job blank({.size = sim::kA6});
    RecognitionRequest request = job.Repeat(RECOG_DEFINITION, Given::Colours);
    // The request borrows the lines of the blank sheet, which must therefore live until the call
    // is over.
    request.pRawCISImage = &blank.lines;
    // Either code is accepted, but the pre-measurement error must be the same for both.
    EXPECT_THAT(core_.PatchRecognition(request), testing::AnyOf(2119U, 2120U));
    EXPECT_EQ(core_.PremeasureErrorCode(), PREMEASURE_E_DEFDATA_OTHER_MISMATCH);
    EXPECT_EQ(RecordedPatches(), 0U);

    // The verdict belongs to the blank sheet.
    ASSERT_EQ(core_.PatchRecognition(job.Request(RECOG_DEFINITION, Given::Colours)), kOk);
    EXPECT_TRUE(ReportsTruth(core_, job));
}

TEST_F(Recognition, RefusesWhatItCannotWorkWith) {
    using Spoil = void (*)(Job&, RecognitionRequest&);
    // Each case spoils one thing in an otherwise valid request for a definition with colours, and
    // names the code expected. The lambdas capture nothing, which lets them convert to the plain
    // function pointer.
    const std::tuple<const char*, Spoil, ErrorCode> cases[] = {
        {"unknown mode", [](Job&, RecognitionRequest& request) { request.recogMode = 5; }, 1001},
        {"no definition", [](Job&, RecognitionRequest& request) { request.pCoordinate = nullptr; }, 1001},
        {"51 areas", [](Job& job, RecognitionRequest&) { job.definition.allAreaCount = 51; }, 1001},
        {"endless rows", [](Job& job, RecognitionRequest&) { job.definition.areaLayout[0].rows = UINT32_MAX; }, 1001},
        {"no colours", [](Job&, RecognitionRequest& request) { request.pPatchColors = nullptr; }, 2134},
        {"a colour short", [](Job& job, RecognitionRequest&) { --job.colours.record.count; }, 2134},
        {"a stray colour", [](Job& job, RecognitionRequest&) { job.colours.entries[0].area = 70000; }, 2134},
        {"unknown colours", [](Job& job, RecognitionRequest&) { job.colours.record.colorType = 2; }, 2134},
        {"no sheet", [](Job& job, RecognitionRequest&) { job.definition.sheetWidth = 0; }, 2134},
        {"no lines", [](Job& job, RecognitionRequest&) { job.lines.height = 0; }, 2114},
        {"no pixels", [](Job& job, RecognitionRequest&) { job.lines.pImage = nullptr; }, 2114},
        {"one bit a pixel",
         [](Job& job, RecognitionRequest&) {
             job.definition.imageFlag = 1;
             // This claims 2,500,000,000 pixels, more than a signed 32-bit number can hold, and
             // points to a far smaller scan. The refusal has to come before any pixel is read.
             job.definition.chartImage = {50000, 50000, 1, 0, job.scan.data};
         },
         2132},
        {"no iSis chart", [](Job&, RecognitionRequest& request) { request.recogMode = RECOG_MATRIX; }, 2138},
        {"far off the sheet",
         [](Job& job, RecognitionRequest& request) {
             request.recogMode = RECOG_COORDINATE;
             // The fifth column would start at 4 * 477218588 = 1908874352, still below 2^31, so
             // the point is truly far away and no overflow brings it back onto the sheet.
             job.definition.areaCoordinate[0].intervalX = UINT32_MAX / 9;
         },
         2143},
    };
    for (const auto& [name, spoil, code] : cases) {
        // A fresh job keeps one case's damage out of the next, while the core is shared, so a
        // refusal must not affect the cases after it.
        Job job({.size = {70, 80}, .areas = {{.origin = {12, 12}, .rows = 3, .cols = 5}}});
        RecognitionRequest request = job.Request(RECOG_DEFINITION, Given::Colours);
        spoil(job, request);
        EXPECT_EQ(core_.PatchRecognition(request), code) << name;
        // Without lines the same request becomes a repeat and must be refused with the same code.
        request.pRawCISImage = nullptr;
        EXPECT_EQ(core_.PatchRecognition(request), code) << name << ", repeated";
        EXPECT_EQ(RecordedPatches(), 0U) << name;
    }
}

TEST_F(Recognition, FindsNoAreaOnBlankPaperAndSaysSo) {
    Job job({.size = sim::kA6});
    ASSERT_EQ(core_.PatchRecognition(job.Request(RECOG_AUTO, Given::Nothing)), kOk);
    EXPECT_EQ(ReadReportedChart(core_).layout.allAreaCount, 0U);
    // The call succeeds even with no area found, so a host learns of it from the confidence. Only
    // this bit is tested, as others may be set along with it.
    EXPECT_NE(core_.GetConfidence() & ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH, 0U);
}

TEST_F(Recognition, GivesTheHostAPictureOnWhichItsPointsLie) {
    ZR5_ImageData image = {};
    EXPECT_EQ(core_.GetChartImageAndMeasPoint(image, {}), 2093U) << "Nothing has been recognised.";

    sim::SheetDesign design = OneArea();
    design.areas[0].palette = sim::Palette::Strong;
    Job job(design, {.position = 0.7, .skew = -2.5});
    for (const Given given : {Given::Nothing, Given::Colours}) {
        ASSERT_EQ(core_.PatchRecognition(job.Request(RECOG_AUTO, given)), kOk);
        std::vector<ZR5_PatchMeasurePoint> points(job.colours.entries.size());
        std::vector<uint8_t> pixels(4000 * 4000);
        // The three refused buffers are too narrow, of a wrong depth and without any width.
        for (const auto& [width, bitCount] : {std::pair(100U, 8U), {4000U, 7U}, {0U, 8U}}) {
            image = {width, 4000, bitCount, 0, pixels.data()};
            EXPECT_EQ(core_.GetChartImageAndMeasPoint(image, points), 2133U);
        }
        // The structure is filled anew before each call, because the call also writes to it: after
        // success it holds the size of the picture. The span here is one point short, 98 for 99
        // patches.
        image = {4000, 4000, 8, 0, pixels.data()};
        EXPECT_EQ(core_.GetChartImageAndMeasPoint(image, std::span(points).subspan(1)), 2055U);
        image = {4000, 4000, 8, 0, pixels.data()};
        ASSERT_EQ(core_.GetChartImageAndMeasPoint(image, points), kOk);

        // This wraps the buffer without copying. Rows are packed at the returned width and not at
        // the 4000 offered, so the size must be read after the call.
        const cv::Mat1b picture(static_cast<int>(image.height), static_cast<int>(image.width), pixels.data());
        for (size_t i = 0; i < points.size(); ++i) {
            // Points are in hundredths of a millimetre: 5000 is 50 mm, which is then scaled to
            // pixels.
            const cv::Point shown = cv::Point2d(points[i].x, points[i].y) / 100 * sim::kPixelsPerMm;
            const cv::Point printed = job.scanner.Sheet().Patches()[i].Centre() * sim::kPixelsPerMm;
            // The point must lie inside before its pixel is read, since the access below does not
            // check the range in a release build of OpenCV.
            ASSERT_TRUE(cv::Rect({}, picture.size()).contains(shown));
            ASSERT_NEAR(picture(shown), job.scanner.Sheet().Image().at<uint8_t>(printed), 12) << i;
        }
    }
}

TEST_F(Recognition, LetsAnotherThreadAskMeanwhile) {
    Job job(OneArea());
    // The task refers to the job and the core. Its future is declared after the job and waits on
    // destruction, so neither can disappear while the task runs.
    auto worker =
        std::async(std::launch::async, [&] { return core_.PatchRecognition(job.Request(RECOG_AUTO, Given::Nothing)); });
    std::vector<ZR5_PatchMeasurePoint> points(PATCH_MAX);
    // Waiting for a millisecond at a time leaves this thread free to call the core until the
    // recognition ends. The calls must neither fail nor disturb its result, which is checked
    // afterwards.
    while (worker.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        EXPECT_EQ(core_.GetChartPaperMeasPoint(points), kOk);
        core_.SetMeasurementMode(1);
    }
    EXPECT_EQ(worker.get(), kOk);
    EXPECT_TRUE(ReportsTruth(core_, job));
}

TEST(RecognitionWithDiagnostics, FindsTheSameAndTellsOfEachStep) {
    // Set up before the core and kept to the end of the test, so it covers the whole recognition.
    const ScratchDiagnostics diagnostics;
    Job job({.size = {80, 100}, .areas = {{.origin = {12, 12}, .rows = 6, .cols = 7}}});
    CQuillmarCore core;
    ASSERT_EQ(core.PatchRecognition(job.Request(RECOG_AUTO, Given::Colours)), kOk);
    EXPECT_TRUE(ReportsTruth(core, job, kMaskedTolerance));

    const std::string log = diagnostics.SdkLog();
    // Lengths are in hundredths of a millimetre: the origin of 12 mm reads 1200, seven columns of
    // 800 make 5600 and six rows of 800 make 4800. The 42 is 6 * 7 patches. The spacing is part of
    // what is compared.
    EXPECT_THAT(log, HasSubstr("   0    6    7   42  1200  1200    800    800    800    800   5600   4800\n"));
    EXPECT_THAT(log, HasSubstr("} CQuillmarCore::templateMatching -> 0 (m_warn_confidence:00000000,"));
    EXPECT_THAT(log, HasSubstr("} CQuillmarCore::PatchRecognition -> 0 (TMresult.confidence:0x00000000)\n"));
    // Both logs are searched, so a failed assertion counts whichever of them it went to.
    EXPECT_THAT(log + diagnostics.Log(), testing::Not(HasSubstr("Assertion failed")));
    EXPECT_EQ(diagnostics.Files("$Overlay_afterSetOutOfRange").size(), 1U);
}

}  // namespace
