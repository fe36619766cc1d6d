/*
 * Paints black rectangles on a grey sheet, labels them, lets the extraction cut out the charts and
 * compares their order, kind and place with a table. Each row of the table runs twice, as it
 * stands and with x and y swapped, so a rule that holds along rows must hold along columns too.
 * Labelling has to follow the painting, as it works on the finished mask of black pixels. The
 * charts that come back are windows on the sheet's own pixels.
 */
#include "chart/extraction/extractchart.h"

#include <gtest/gtest.h>

#include "imaging/utilfuncs.h"

namespace {

struct ExpectedChart {
    ChartType type;
    cv::Rect area;  ///< Of its ink.
};

// The order of `charts` counts, as results are compared index by index. An empty list means that
// the extraction must report AREA_NOT_FOUND.
struct Case {
    const char* name;
    std::vector<cv::Rect> ink;
    std::vector<ExpectedChart> charts;
    // Pieces in line stay apart on an edited scan: a gap of 100 px parts two strips in
    // PiecesOfAnEditedScan, while PiecesInLine bridges 400 px.
    bool edited = false;
};

constexpr auto kStandard = ChartType::Standard;
constexpr auto kStrip = ChartType::Strip;
constexpr auto kIsolation = ChartType::Isolation;

const cv::Size kSheetSize(1600, 1600);
// Sheet and paper are both symmetric about the diagonal, so the turned run can use them unchanged.
// The paper ends at x = 1450, which the right-hand hook, from 1430 to 1490, crosses.
const cv::Rect kPaper(50, 50, 1400, 1400);
const cv::Rect kStripPiece(300, 200, 400, 80);

// The order is not that of the bounding boxes: the lone patch of 100 by 100 comes before a group
// that spans 490 by 480 but whose largest piece is 90 by 90. Reach depends on the piece: from the
// strip's end at x = 700, a piece 300 px wide joins across 400 px, but a spacer 12 px wide at the
// same place does not.
const std::vector<Case> kCases = {
    {"NothingLargeEnough", {{100, 100, 70, 70}, {300, 100, 500, 53}}, {}},
    {"TheLargestFirst",
     {{100, 100, 400, 400}, {600, 600, 500, 500}},
     {{kStandard, {600, 600, 500, 500}}, {kStandard, {100, 100, 400, 400}}}},
    {"ASparseFrameWithAnIsland",
     {{100, 100, 600, 20}, {100, 680, 600, 20}, {100, 100, 20, 600}, {680, 100, 20, 600}, {300, 300, 100, 100}},
     {{kStandard, {100, 100, 600, 600}}}},
    {"ASparseCorner", {{100, 100, 600, 20}, {100, 100, 20, 600}}, {}},
    {"PatchesWithinReachOfEachOther",
     {{100, 100, 90, 90}, {500, 100, 90, 90}, {500, 500, 80, 80}, {1000, 100, 100, 100}},
     {{kIsolation, {1000, 100, 100, 100}}, {kIsolation, {100, 100, 490, 480}}}},
    {"APatchAndAHook",
     {{100, 100, 90, 90}, {300, 100, 90, 10}, {380, 100, 10, 90}},
     {{kIsolation, {100, 100, 290, 90}}}},
    {"ACropMarkOffACorner",
     {{100, 100, 90, 90}, {300, 100, 90, 90}, {450, 327, 60, 6}, {477, 300, 6, 60}},
     {{kIsolation, {100, 100, 290, 90}}}},
    {"PatchesBesideALargerChart",
     {{100, 100, 90, 90}, {300, 100, 80, 80}, {600, 600, 500, 500}},
     {{kStandard, {600, 600, 500, 500}}, {kIsolation, {100, 100, 90, 90}}, {kIsolation, {300, 100, 80, 80}}}},
    {"PiecesInLine", {kStripPiece, {100, 200, 80, 80}, {1100, 200, 300, 80}}, {{kStrip, {100, 200, 1300, 80}}}},
    {"PiecesOfAnEditedScan",
     {kStripPiece, {800, 200, 300, 80}},
     {{kStrip, kStripPiece}, {kStrip, {800, 200, 300, 80}}},
     true},
    {"AHigherChartEndsAStrip",
     {kStripPiece, {800, 160, 160, 160}, {1000, 200, 80, 80}},
     {{kStrip, {300, 200, 400, 80}}, {kIsolation, {800, 160, 160, 160}}, {kIsolation, {1000, 200, 80, 80}}}},
    {"HooksOnAndOffThePaper",
     {kStripPiece, {100, 200, 60, 10}, {100, 200, 10, 80}, {1430, 200, 60, 10}, {1430, 200, 10, 80}},
     {{kStrip, {100, 200, 600, 80}}}},
    {"SpacersWithinReach",
     {kStripPiece, {1200, 200, 12, 80}, {900, 200, 11, 80}, {150, 200, 12, 80}},
     {{kStrip, {150, 200, 1062, 80}}}},
    {"ASpacerOutOfReach", {kStripPiece, {1100, 200, 12, 80}}, {{kStrip, kStripPiece}}},
    {"StripsThatAlmostTouch", {kStripPiece, {300, 282, 380, 80}}, {{kStrip, {300, 200, 400, 162}}}},
    {"StripsJoinedByABridge",
     {{300, 200, 900, 80}, {300, 292, 900, 80}, {300, 280, 20, 12}},
     {{kStrip, {300, 200, 900, 80}}, {kStrip, {300, 292, 900, 80}}}},
};

// Ink and expected areas both pass through here, so they turn alike: {300, 200, 400, 80} becomes
// {200, 300, 80, 400}.
cv::Rect Turned(const cv::Rect& rect, bool isTransposed) {
    return isTransposed ? Transposed(Bounds::Of(rect)).Rect() : rect;
}

class ChartExtraction : public testing::TestWithParam<std::tuple<Case, bool>> {};

TEST_P(ChartExtraction, CutsOutEachChartWithARimOfPaper) {
    const auto& [sheetCase, isTransposed] = GetParam();
    ChartImageBase sheet;
    sheet.SetImage(cv::Mat(kSheetSize, CV_8UC1, cv::Scalar(210)));
    sheet.edited = sheetCase.edited;
    for (const cv::Rect& rect : sheetCase.ink) sheet.image(Turned(rect, isTransposed)) = kBlack;
    AreaLabeling labeling;
    labeling.Exec(sheet.image == kBlack, 1.0);
    const DetectionContext context{.paperOnCis = Quad::Of(Bounds::Of(kPaper))};
    ChartImageList charts;

    const AlgoResult result = ExtractChart(sheet, labeling, charts, context).DoChartExtraction();

    EXPECT_EQ(result, sheetCase.charts.empty() ? AlgoResult::AREA_NOT_FOUND : AlgoResult::SUCCESS);
    // Fatal, because the loop below reads both lists with one index.
    ASSERT_EQ(charts.Number(), sheetCase.charts.size());
    for (size_t i = 0; i < charts.Number(); ++i) {
        const ChartImageBase& chart = *charts.GetAt(i);
        const cv::Rect ink = Turned(sheetCase.charts[i].area, isTransposed);
        const cv::Rect cut = chart.quad.BoundingBox().Rect();
        // The ink grown by 6 px on every side. The cut must contain the ink and stay within this,
        // so its rim may be 0 to 6 px wide.
        const cv::Rect roomy = ink - cv::Point(6, 6) + cv::Size(12, 12);
        EXPECT_EQ(chart.chartType, sheetCase.charts[i].type) << i;
        EXPECT_EQ(cut & ink, ink) << i;
        EXPECT_EQ(cut & roomy, cut) << i;
        // Equal addresses show that the chart shares the sheet's pixels; a copy with the same
        // content would fail.
        EXPECT_EQ(chart.image.data, sheet.image(cut).data) << i;
        EXPECT_EQ(chart.image.size(), cut.size()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(, ChartExtraction, testing::Combine(testing::ValuesIn(kCases), testing::Bool()),
                         [](const auto& info) {
                             // GoogleTest needs unique names of letters, digits and underscores;
                             // the suffix tells the two runs of a case apart.
                             return std::string(std::get<Case>(info.param).name) +
                                    (std::get<bool>(info.param) ? "Transposed" : "");
                         });

}  // namespace
