// The pre-measurement of a sheet, and the bands in which it is then measured.

#include <gmock/gmock.h>

#include "core/recognition/bandplanner.h"
#include "core/recognition/patchpositiondata.h"
#include "reportedchart.h"
#include "simulator/sheet/qrcode.h"
#include "support/patchgrid.h"
#include "support/scratchdirectory.h"

namespace {

// This is the cap on patches per band in the band loop below. WideAndSkewed has 12 * 44 = 528
// patches, so it cannot be planned as a single band.
constexpr uint32_t kPointsPerRequest = 110;

class PreMeasurement : public testing::Test {
protected:
    /// Stores the lines and finds the patches, as the workflow does. A scan's start empties the store, and with it the
    /// sheet image that earlier recognitions in this process left behind.
    ErrorCode Run(const sim::Scanner& scanner, const char* qrImagePath = nullptr) {
        const cv::Mat scan = scanner.Scan();
        core_.Buffer().ClearImageBuffer();
        // The span has a fixed extent, so a row of the scan must hold ZR5_CIS_WIDTH pixels. Its
        // row number becomes the number of the stored line, counted from 0.
        for (int y = 0; y < scan.rows; ++y)
            core_.Buffer().AddImageLine(std::span<const uint8_t, ZR5_CIS_WIDTH>(scan.ptr(y), ZR5_CIS_WIDTH), y);
        // The request carries a bare pointer with width and height but no stride, so the rows must
        // follow one another without padding. The scan lives until Run returns.
        const ErrorCode result = core_.GetPatchPositionData(
            {.image = scan.data, .width = ZR5_CIS_WIDTH, .height = uint32_t(scan.rows), .qrImagePath = qrImagePath},
            qrResult_);
        if (result == kOk) core_.StoreRecogResult(core_.GetValidPatchRecogResult());
        return result;
    }

    // Declared ahead of the core, so it is constructed before it and destroyed after it.
    ScratchDirectory directory_;
    CQuillmarCore core_;
    AlgoResult qrResult_ = AlgoResult::FAILURE;
};

TEST_F(PreMeasurement, FindsThePatchesBesideACodeThatIsNoChartsBarcode) {
    const sim::Scanner scanner({.size = sim::kA6,
                                .areas = {{.origin = {14, 50}, .rows = 7, .cols = 9}},
                                .pictures = {sim::QrPicture({60, 12}, sim::EncodeQrModules("NOT A CHART"))}},
                               {.skew = -1.5});
    ASSERT_EQ(Run(scanner, "code.bmp"), kOk);
    // The result for the code is reported apart from the return value: a code with foreign text
    // leaves the patches found and the call successful.
    EXPECT_EQ(qrResult_, AlgoResult::QRCODE_NOT_FOUND);
    EXPECT_LE(CompareWithTruth(ReadReportedChart(core_), scanner).record, 0.25);

    // The folder does not exist, so the picture of the code cannot be written. That shows in the
    // code's result and in the pre-measurement error, while the call itself still returns kOk.
    ASSERT_EQ(Run(scanner, "no such folder/code.bmp"), kOk);
    EXPECT_EQ(qrResult_, AlgoResult::FILE_WRITE_ERROR);
    EXPECT_EQ(core_.PremeasureErrorCode(), PREMEASURE_E_FILE_WRITE_ERROR);

    // The stored lines still serve a recognition.
    ASSERT_EQ(core_.PatchRecognition({}), kOk);
    EXPECT_LE(CompareWithTruth(ReadReportedChart(core_), scanner).record, 0.25);
}

TEST_F(PreMeasurement, LeavesNothingToMeasureWhenItFails) {
    const uint8_t band[ZR5_CIS_WIDTH] = {};
    // The first three calls meet a core that has had no pre-measurement, so they must stay ahead
    // of the first Run.
    EXPECT_EQ(core_.GetCorrectionPatchPosition(nullptr, 0, 0, 0), 6002U);
    EXPECT_EQ(core_.GetCorrectionPatchPosition(band, ZR5_CIS_WIDTH, 0, 0), 2060U);
    EXPECT_EQ(core_.CreatePatchListFromChartCoordinate(), 2097U);
    EXPECT_EQ(core_.GetPatchPositionData({}, qrResult_), 2057U);
    // A sheet without areas and a noisy one with 6 * 5 = 30 patches fail with different codes, and
    // neither may leave patches in the record.
    EXPECT_EQ(Run(sim::Scanner(sim::SheetDesign{.size = {60, 60}})), 2058U);
    EXPECT_EQ(Run(sim::Scanner({.size = sim::kA6, .areas = {{.rows = 6, .cols = 5}}}, {}, {.noise = 15})), 2059U);
    EXPECT_EQ(core_.Buffer().LockPatches().record.patchCount, 0U);
    // The start lies past the end. In unsigned 32-bit arithmetic endY - startY + 1 would wrap to 2
    // lines, while the buffer holds one.
    EXPECT_EQ(core_.GetCorrectionPatchPosition(band, ZR5_CIS_WIDTH, UINT32_MAX, 0), 2060U);
}

struct BandCase {
    const char* name;
    sim::SheetDesign design;
    double skew;
    // The test squares this to get the samples per patch, so 2 stands for 4 samples.
    uint32_t measurementMode = kResolutionSingle;
    double tolerance = 0.25;  ///< Millimetres.
};

// The names of the test instances are taken from this output, so each name must be unique and
// consist of letters, digits or underscores.
void PrintTo(const BandCase& sheet, std::ostream* stream) { *stream << sheet.name; }

const BandCase kBandCases[] = {
    {"WideAndSkewed",
     {.size = {297, 130}, .areas = {{.origin = {15, 12}, .rows = 12, .cols = 44, .patchSize = {6, 6}}}},
     2},
    // Where part of a band shows no edge between rows, the slip along the feed goes unseen there.
    {"LargePatchesAtTheTop",
     {.size = {148, 170}, .areas = {{.origin = {14, 4}, .rows = 4, .cols = 4, .patchSize = {30, 30}}}},
     -3,
     kResolutionSingle,
     0.7},
    {"StaggeredAreas",
     {.size = {180, 165},
      .areas = {{.origin = {12, 12}, .rows = 14, .cols = 9, .patchSize = {8, 8}},
                {.origin = {100, 17}, .rows = 4, .cols = 3, .patchSize = {20, 23}}}},
     -1},
    {"FourSamplesEach",
     {.size = sim::kA6, .areas = {{.origin = {12, 14}, .rows = 5, .cols = 5, .patchSize = {16, 18}}}},
     1.5,
     2},
};

// PreMeasurement is already a testing::Test, so the parameter comes in through the bare interface;
// TestWithParam would add a second Test base.
class MeasurementInBands : public PreMeasurement, public testing::WithParamInterface<BandCase> {};

TEST_P(MeasurementInBands, ReachesEveryPatchWhereItHasSlippedTo) {
    const sim::Scanner scanner(GetParam().design, {.skew = GetParam().skew});
    // The sheet has moved by this much between the pre-measurement and the bands. The same slip
    // goes into ScanLines and into ToSheet, so what remains at the end is the error of the
    // correction alone.
    const sim::Slip slip = {.shift = {0.6, -0.5}};
    ASSERT_EQ(Run(scanner), kOk);
    core_.SetMeasurementMode(GetParam().measurementMode);
    // This call without lines comes after the mode is set and before the first band.
    ASSERT_EQ(core_.GetCorrectionPatchPosition(nullptr, 0, 0, 0), kOk);

    // The band carries the planner's place from one round to the next. The temporary from
    // LockPatches ends with the condition, so it is not held while the body corrects patches.
    for (PlannedBand band;
         DetermineNextLocalImageBottom(core_.Buffer().LockPatches().record, kPointsPerRequest, band);) {
        ASSERT_GE(band.startY, 0);
        // Both ends are inclusive, so 941 to 1089 is 149 lines. Patches of 30 mm put this limit to
        // the test: two and a half of them take about 886 lines.
        ASSERT_LE(band.endY - band.startY + 1, 665);
        const cv::Mat lines = scanner.ScanLines(band.startY, band.endY - band.startY + 1, slip);
        ASSERT_EQ(core_.GetCorrectionPatchPosition(lines.data, lines.cols, band.startY, band.endY), kOk);
    }

    const std::vector<sim::Patch>& truth = scanner.Sheet().Patches();
    const LockedPatches patches = core_.Buffer().LockPatches();
    const uint32_t samples = GetParam().measurementMode * GetParam().measurementMode;
    ASSERT_EQ(patches.record.patchCount, truth.size());
    ASSERT_EQ(patches.record.correctedCount, truth.size());
    EXPECT_EQ(patches.patchSequence.size(), truth.size() * samples);
    for (size_t i = 0; i < truth.size(); ++i) {
        const JIG_PatchPosition& patch = patches.record.patches[i];
        // Patches are compared index by index, so the record must keep the order of the sheet's
        // own list.
        ASSERT_LE(cv::norm(scanner.ToSheet({patch.x, patch.y}, slip) - truth[i].Centre()), GetParam().tolerance) << i;
    }
}
INSTANTIATE_TEST_SUITE_P(Sheets, MeasurementInBands, testing::ValuesIn(kBandCases), testing::PrintToStringParamName());

/// One column of patches of 5 mm at these heights, measured from the first to the last without a rail line's end.
std::unique_ptr<JIG_PatchPositionData> ColumnAt(const std::vector<float>& heights) {
    auto record = std::make_unique<JIG_PatchPositionData>();
    const auto count = static_cast<uint16_t>(heights.size());
    ConvertPatchListToPatchPositionData(*record, {MakePatchList({.rows = count})}, {});
    // Sizes are in hundredths of a millimetre, whereas the y of a patch counts scan lines.
    record->areas[0].patchHeight = record->areas[0].intervalY = 500;
    for (uint16_t i = 0; i < count; ++i) {
        record->patches[i].y = heights[i];
        record->wholeSequence[record->wholeSequenceCount++] = i;
    }
    return record;
}

// A patch of 5 mm is about 59 lines high. Around the patch at 1000 the band runs from 1000 - 59 =
// 941 to 1000 + 89 = 1089; for those at 1900 and 1950 it runs from 1841 to 2039.
TEST(BandPlanner, ReachesOnePatchAboveAndOneAndAHalfBelow) {
    const auto record = ColumnAt({1000, 1900, 1950, 2000});
    // The lambda owns the band and keeps it between calls, so each call goes on from the last. The
    // record is captured by reference, so later changes to it are seen.
    auto plan = [&, band = PlannedBand()](uint32_t maxPatches) mutable {
        const bool isFound = DetermineNextLocalImageBottom(*record, maxPatches, band);
        return std::tuple(isFound, band.seqIndex, band.startY, band.endY);
    };
    EXPECT_THAT(plan(110), testing::FieldsAre(true, 1, 941, 1089)) << "The second patch is too far down.";
    EXPECT_THAT(plan(2), testing::FieldsAre(true, 3, 1841, 2039));
    // With a sample position on the last patch nothing is left to plan, and the band keeps its
    // former values.
    record->patches[3].samplePositionCount = 1;
    EXPECT_THAT(plan(110), testing::FieldsAre(false, 3, 1841, 2039));
}

TEST(BandPlanner, StaysWithinARecordThatAToolHasSpoiled) {
    const auto record = ColumnAt({std::nanf(""), 1e30F, -1e30F});
    // The counts now exceed the arrays, and the sequence entries after the third name patches that
    // were never set up.
    record->wholeSequenceCount = record->areaCount = UINT32_MAX;
    std::fill(record->wholeSequence + 3, std::end(record->wholeSequence), UINT16_MAX);
    PlannedBand band;
    // Three patches may give three bands at most; a fourth would mean that the planner no longer
    // advances.
    for (int bands = 0; DetermineNextLocalImageBottom(*record, UINT32_MAX, band); ++bands) ASSERT_LT(bands, 3);
}

}  // namespace
