#include <gmock/gmock.h>

#include <map>

#include "patchposextractor.h"
#include "simulator/sheet/scanner.h"
#include "support/scratchdirectory.h"

namespace {

using testing::HasSubstr;

constexpr double kTolerance = 0.15 * sim::kPixelsPerMm;

/// Two areas side by side, so that a rail line runs through both.
const sim::Scanner& TwoAreas() {
    const sim::AreaDesign left{.origin = {12, 12}, .rows = 11, .cols = 7, .patchSize = {10, 10}};
    const sim::AreaDesign right{.origin = {98, 12}, .rows = 5, .cols = 3, .patchSize = {12, 12}};
    static const sim::Scanner scanner({.size = {148, 165}, .areas = {left, right}}, {.skew = 0.8});
    return scanner;
}

class Measurement {
public:
    explicit Measurement(uint32_t resolutionMode = kResolutionSingle) {
        extractor_->SetCisWholeImage(TwoAreas().Scan());
        EXPECT_EQ(extractor_->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
        extractor_->SetResolutionMode(resolutionMode);
    }

    PatchPosExtractor& Extractor() { return *extractor_; }

    std::vector<PatchInfo> Measure(int firstLine, int lastLine, const sim::Slip& slip,
                                   BandCorrection correction = BandCorrection::Apply) {
        cv::Mat band = TwoAreas().ScanLines(std::min(firstLine, lastLine), std::abs(lastLine - firstLine) + 1, slip);
        if (firstLine > lastLine) cv::flip(band, band, 0);
        const BandPoints measured =
            extractor_->MeasureLocalImageMisalignment({band.data, band.cols, firstLine, lastLine}, correction);
        EXPECT_EQ(measured.result, AlgoResult::SUCCESS);
        return measured.points;
    }

private:
    std::unique_ptr<PatchPosExtractor> extractor_ = CreatePatchPosExtractor(kModeNoiseReduction);
};

/// Where the middle of the patch of `point` lies on the slipped sheet. The larger area is recognised first.
cv::Point2d TrueCentre(const PatchInfo& point, const sim::Slip& slip) {
    const cv::Rect2d patch = TwoAreas().Sheet().Design().areas.at(point.area).PatchRect(point.row, point.col);
    return TwoAreas().ToCis((patch.tl() + patch.br()) / 2, slip);
}

std::vector<cv::Point2d> CentresOf(const std::vector<PatchInfo>& points) {
    std::vector<cv::Point2d> centres;
    for (const PatchInfo& point : points) centres.push_back(point.centre);
    return centres;
}

class SlippingSheet : public testing::TestWithParam<int> {
    ScratchDirectory directory_;
};

TEST_P(SlippingSheet, HasEverySampleHandedOutOnceWhereItNowLies) {
    // Steps of up to 1 mm and 0.3 degrees; in all the sheet drifts by twice the search range.
    const sim::Slip slips[] = {
        {{0.7, -0.7}, 0.3}, {{1.4, -1.4}, 0.5}, {{2.4, -1.4}, 0.2}, {{3.2, -2.0}, -0.1}, {{4.0, -2.5}, -0.4}};
    constexpr int kBandLines = 340;
    Measurement measurement(GetParam());
    const PatchLists& lists = measurement.Extractor().WholePatchLists();

    std::map<std::tuple<int, int, int, int>, int> deliveries;
    int top = 200;
    for (const sim::Slip& slip : slips) {
        for (const PatchInfo& point : measurement.Measure(top, top + kBandLines + 60, slip)) {
            const cv::Point2d offset =
                point.sampleId > 0 ? lists[point.area].samples.offsets.at(point.sampleId - 1) : cv::Point2d();
            EXPECT_LE(cv::norm(point.centre - offset - TrueCentre(point, slip)), kTolerance)
                << "area " << point.area << " row " << point.row << " col " << point.col;
            EXPECT_EQ(++deliveries[std::tuple(point.area, point.row, point.col, point.sampleId)], 1);
        }
        top += kBandLines;
    }

    // Left to itself, the resolution covers what a patch has beyond 6 mm in steps of 2.3 mm.
    const auto samplesOf = [&](int automatic) {
        return std::pow(GetParam() == kResolutionAuto ? automatic : GetParam(), 2);
    };
    EXPECT_EQ(deliveries.size(), 11 * 7 * samplesOf(3) + 5 * 3 * samplesOf(4));
}

INSTANTIATE_TEST_SUITE_P(ResolutionMode, SlippingSheet, testing::Range(0, 5));

TEST(BandCorrection, TakesABottomUpBandLikeTheSameLinesTopDown) {
    const ScratchDirectory directory;
    const sim::Slip slip{{0.5, 0.9}, 0.1};
    const std::vector<PatchInfo> topDown = Measurement().Measure(300, 600, slip);
    EXPECT_FALSE(topDown.empty());
    EXPECT_EQ(CentresOf(Measurement().Measure(600, 300, slip)), CentresOf(topDown));
}

TEST(BandCorrection, HandsOutOnlyWhatIsDue) {
    const ScratchDirectory directory;
    Measurement measurement;
    PatchPosExtractor& extractor = measurement.Extractor();
    const VQ::PatchList planned = extractor.WholePatchLists()[0];
    const int middle = static_cast<int>(planned.FindPatch(10, 3)->centre.y);
    const sim::Slip slip{{1, 0}};

    EXPECT_EQ(extractor.MeasureLocalImageMisalignment({}).result, AlgoResult::THERE_IS_NO_DATA);
    EXPECT_TRUE(measurement.Measure(0, 100, slip).empty()) << "above the charts";
    EXPECT_TRUE(measurement.Measure(middle - 80, middle - 2, slip).empty()) << "less than half of the row";

    const std::vector<PatchInfo> row = measurement.Measure(middle - 80, middle + 2, slip, BandCorrection::Skip);
    ASSERT_EQ(row.size(), 7U);
    for (const PatchInfo& point : row) EXPECT_EQ(point.centre, planned.FindPatch(10, point.col)->centre);
    EXPECT_TRUE(measurement.Measure(middle - 80, middle + 80, slip).empty()) << "already delivered";

    extractor.OptimizeSequence();
    EXPECT_EQ(measurement.Measure(middle - 80, middle + 80, slip).size(), 7U) << "planned anew";

    extractor.OptimizeSequence();
    extractor.WholeChartList().Remove(1);
    EXPECT_EQ(measurement.Measure(250, 400, slip).size(), 7U) << "the second list has lost its chart";
}

TEST(BandCorrection, WritesItsDiagnosticsWithoutChangingAResult) {
    const sim::Slip slip{{0.5, -0.5}};
    std::vector<PatchInfo> quiet;
    {
        const ScratchDirectory directory;
        Measurement measurement;
        quiet = measurement.Measure(250, 520, slip);
        measurement.Extractor().WriteCsvLogs();
        EXPECT_TRUE(directory.Files("$LocalImages_").empty());
    }

    const ScratchDiagnostics diagnostics;
    Measurement measurement;
    EXPECT_EQ(CentresOf(measurement.Measure(250, 520, slip)), CentresOf(quiet));
    measurement.Extractor().WriteCsvLogs();

    const std::pair<const char*, size_t> files[] = {{"WholeSequence_0_", 3},
                                                    {"WholeSequence01_", 1},
                                                    {"PartialSequence01_", 2},
                                                    {"CisRawLocalImage_01_250-520_", 1},
                                                    {"LocalImage01_", 1}};
    for (const auto& [prefix, count] : files) EXPECT_EQ(diagnostics.Files(prefix).size(), count) << prefix;
    EXPECT_THAT(diagnostics.Read("PartialSequence01_"), HasSubstr("\n0,0x2019,\"[->FC\",0,0,0,0,"));
    EXPECT_THAT(diagnostics.Read("WholeSequence01_"), HasSubstr("\n   0 2099 [->FCD           0   0   0   0 "));
    EXPECT_THAT(diagnostics.Read("$LocalImages_"), HasSubstr(",1,250,520,271,0,0,"));
    EXPECT_THAT(diagnostics.Read("$CompareAreas_"), HasSubstr("#BestPoints\n1,0,0,0,1,0,0,6,-6,"));
}

/// Rows of 20 mm patches in greys that change from each patch to the next, except that the right three columns run on
/// unchanged from row 1 into row 2.
sim::AreaDesign UnevenlyEdgedRows() {
    sim::AreaDesign area{.origin = {20, 20}, .rows = 6, .cols = 8, .patchSize = {20, 20}};
    for (int row = 0; row < area.rows; ++row) {
        for (int col = 0; col < area.cols; ++col) {
            const int shade = (row == 1 && col >= 5 ? 2 : row) * 3 + col * 5;
            const auto level = static_cast<uint8_t>(30 + shade % 8 * 25);
            area.inks.push_back({level, level, level});
        }
    }
    return area;
}

/// Detects `area`, scans the band from `fromMm` to `toMm` down the sheet again after each of `slips`, and checks every
/// point measured in it.
void ExpectBandToFollow(const sim::AreaDesign& area, double fromMm, double toMm,
                        std::initializer_list<sim::Slip> slips) {
    const ScratchDirectory directory;
    const sim::Scanner scanner({.areas = {area}});
    const auto lineOf = [&](double mm) { return static_cast<int>(scanner.ToCis({0, mm}).y); };
    const int first = lineOf(fromMm);
    const int last = lineOf(toMm);
    for (const sim::Slip& slip : slips) {
        SCOPED_TRACE(testing::Message() << slip.shift << " " << slip.turn);
        const auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
        extractor->SetCisWholeImage(scanner.Scan());
        ASSERT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
        const cv::Mat band = scanner.ScanLines(first, last - first + 1, slip);
        const BandPoints measured = extractor->MeasureLocalImageMisalignment({band.data, band.cols, first, last});
        ASSERT_EQ(measured.result, AlgoResult::SUCCESS);
        EXPECT_EQ(measured.points.size(), 3U * area.cols);
        for (const PatchInfo& point : measured.points) {
            const cv::Rect2d patch = area.PatchRect(point.row, point.col);
            EXPECT_LE(cv::norm(point.centre - scanner.ToCis((patch.tl() + patch.br()) / 2, slip)), kTolerance)
                << "row " << point.row << " col " << point.col;
        }
    }
}

TEST(BandCorrection, MeasuresATurnFromWhatTheBandShows) {
    // The band runs from the middle of row 1 to the bottom of row 3. Around it the chart reaches half a row further up,
    // where the right columns have no edge across them that would show how far the band has moved down.
    const sim::AreaDesign area = UnevenlyEdgedRows();
    ExpectBandToFollow(area, area.PatchRect(1, 0).y + 10, area.PatchRect(3, 0).br().y,
                       {sim::Slip{{0.3, -0.2}, -0.5}, sim::Slip{{0.3, -0.2}, 0.5}});
}

/// Nine rows of sixteen 10 mm patches in greys that change from each patch to the next, except in `block` (columns and
/// rows), where they stay the same along the rows, or down the columns.
sim::AreaDesign PatchesWithAStillBlock(const cv::Rect& block, bool isStillAlongRows) {
    sim::AreaDesign area{.origin = {20, 20}, .rows = 9, .cols = 16, .patchSize = {10, 10}};
    for (int row = 0; row < area.rows; ++row) {
        for (int col = 0; col < area.cols; ++col) {
            const bool isStill = block.contains({col, row});
            const int shade =
                (isStill && !isStillAlongRows ? 0 : row * 3) + (isStill && isStillAlongRows ? 0 : col * 5);
            const auto level = static_cast<uint8_t>(30 + shade % 8 * 25);
            area.inks.push_back({level, level, level});
        }
    }
    return area;
}

/// Measures the band around row 4 of `area` after each of `slips`, and checks every point of it.
void ExpectBandAroundRow4ToFollow(const sim::AreaDesign& area, std::initializer_list<sim::Slip> slips) {
    const double middle = area.PatchRect(4, 0).y + area.patchSize.height / 2;
    ExpectBandToFollow(area, middle - area.patchSize.height, middle + 1.5 * area.patchSize.height, slips);
}

TEST(BandCorrection, FollowsASlipThatACellShowsOneWayOnly) {
    // The band around row 4 is cut into three cells across. The middle one has edges across the rows and none along
    // them, so along the rows it finds only the noise and the sensor's column pattern, which stays where it was.
    ExpectBandAroundRow4ToFollow(PatchesWithAStillBlock({4, 2, 8, 5}, true),
                                 {sim::Slip{{0.8, -0.5}}, sim::Slip{{0.8, -0.5}, 0.3}, sim::Slip{{-1.0, 0.4}, -0.3}});
}

TEST(BandCorrection, KeepsThePredictionAlongAnAxisThatNoCellShows) {
    // No cell of the band has an edge across the columns, so it cannot show a slip down them; here there is none.
    ExpectBandAroundRow4ToFollow(PatchesWithAStillBlock({0, 2, 16, 5}, false),
                                 {sim::Slip{{0.8, 0}}, sim::Slip{{-1.0, 0}}});
}

}  // namespace
