/*
 * Matches a chart definition against a sheet that was printed, scanned and recognised by
 * simulation, and checks both the result code and where the points land. Match gathers the code,
 * the coordinates and the used points of one call; most tests compare these points with the
 * centres of the defined areas. A code other than kOk often only names a difference, and the
 * points must still be right. Two smaller tests cover the paper sizes and the search for an area's
 * first patch.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/recognition/matching/arealocation.h"
#include "core/recognition/matching/papersizes.h"
#include "recognisedsheet.h"
#include "support/patchgrid.h"

namespace {

using Areas = std::vector<sim::AreaDesign>;

sim::AreaDesign Area(const cv::Point2d& origin, int rows, int cols) {
    return {.origin = origin, .rows = rows, .cols = cols, .palette = sim::Palette::Strong};
}

// Positions are in millimetres and the patches repeat every 8 mm, so this area spans x from 20 to
// 84 and y from 25 to 65. The areas in the tests below are shifted by multiples of 8 to stay on
// its grid.
const sim::AreaDesign kUpper = Area({20, 25}, 5, 8);
const sim::AreaDesign kLower = Area({45, 120}, 4, 6);
const cv::Size2d kOddPaper(130, 210);

struct Matched {
    ErrorCode code = kOk;
    ZR5_ChartCoordinate coordinate{};
    MeasurePoints points;
};

Matched Match(CQuillmarCore& core, const cv::Size2d& paper, const Areas& areas) {
    Matched matched{.points = MeasurePoints(PATCH_MAX)};
    matched.code =
        core.MatchingChart(matched.coordinate, matched.points, DefinitionOf({.size = paper, .areas = areas}));
    // There is room for PATCH_MAX points; those the matching did not fill still have x at 0 and
    // are dropped.
    std::erase_if(matched.points, [](const ZR5_PatchMeasurePoint& point) { return point.x == 0; });
    return matched;
}

TEST(PaperSizes, AdmitFivePercentAndNoWideA3) {
    // 205 mm is 2.4 % short of the 210 mm of A4 and passes, also when the sheet is turned.
    for (const PaperSize size : {PaperSize{20500, 29900}, {29700, 21000}, {25000, 35300}, {25700, 36400}})
        EXPECT_TRUE(IsStandardPaper(size)) << size.width;
    // 199 mm is 5.2 % short of 210 and fails; so does 279.4 mm, 5.9 % short of 297.
    for (const PaperSize size : {PaperSize{19900, 29700}, {42000, 29700}, {21590, 27940}, {0, 0}})
        EXPECT_FALSE(IsStandardPaper(size)) << size.width;
}

TEST(AreaLocation, StartsAtTheNearestPatchCorner) {
    const VQ::PatchList list = MakePatchList({.rows = 3, .cols = 4, .firstCentre = {150, 150}});  // from (100, 100)
    // The corner comes as x and y, the start as row and column. x = 290 is 1.9 steps of 100 from
    // the left edge and gives column 2; 490 would give 4 and is held at the last column, 3. A
    // corner 30 pixels outside still counts, one 60 pixels outside, over half a step, does not.
    const std::vector<std::pair<cv::Point, std::optional<GridPosition>>> cases = {
        {{210, 210}, {{1, 1}}}, {{290, 210}, {{1, 2}}}, {{210, 290}, {{2, 1}}},    {{290, 290}, {{2, 2}}},
        {{490, 290}, {{2, 3}}}, {{70, 70}, {{0, 0}}},   {{70, 290}, {{2, 0}}},     {{310, 70}, {{0, 2}}},
        {{290, 420}, {{2, 2}}}, {{520, 210}, {{1, 3}}}, {{40, 210}, std::nullopt}, {{70, 40}, std::nullopt},
    };
    for (const auto& [corner, start] : cases) EXPECT_EQ(FindStart(corner, list, *GetOuterQuad(list)), start) << corner;
}

TEST(ChartMatching, NamesWhatDiffersAndStillPlacesEveryDefinedPatch) {
    struct Case {
        cv::Size2d paper;
        Areas areas;
        ErrorCode code;
    };
    // On the printed grid, {36, 33} is kUpper from its second row and third column on. {100, 30}
    // lies to the right of kUpper, which ends at 84, and {90, 80} is a third area where nothing
    // was printed. The two areas of the third case have 3 + 5 = 8 columns and meet at 20 + 3 * 8 =
    // 44, so together they cover kUpper.
    const std::vector<Case> cases = {
        {sim::kA5, {kUpper, kLower}, kOk},
        {kOddPaper, {kLower}, kOk},
        {kOddPaper, {Area({20, 25}, 5, 3), Area({44, 25}, 5, 5)}, kOk},  // two areas that were seen as one
        {sim::kA5, {Area({36, 33}, 3, 4), kLower}, 14083},
        {sim::kA5, {Area({100, 30}, 2, 3), kLower}, 14085},
        {sim::kA5, {kUpper, Area({90, 80}, 2, 3), kLower}, 14086},
    };
    for (const Case& test : cases) {
        RecognisedSheet sheet({.size = sim::kA5, .areas = {kUpper, kLower}}, {.skew = 1});
        const Matched matched = Match(sheet.core, test.paper, test.areas);
        // Adds the index of the case to each failure message.
        SCOPED_TRACE(&test - cases.data());
        EXPECT_EQ(matched.code, test.code);
        EXPECT_EQ(matched.coordinate.allAreaCount, test.areas.size());
        EXPECT_TRUE(AreCentresOf(matched.points, test.areas));
        EXPECT_TRUE(AreCentresOf(PlannedPoints(sheet), test.areas));
    }
}

TEST(ChartMatching, ExtrapolatesRowsAndColumnsThatWereNotSeen) {
    RecognisedSheet sheet({.size = sim::kA5, .areas = {kUpper, kLower}}, {.skew = -0.8});
    // The first area starts two columns further right than the printed one and asks for two rows
    // below its last. The second starts one row lower and asks for two columns beyond its right
    // edge.
    const Areas larger = {Area({36, 25}, 7, 6), Area({45, 128}, 3, 8)};
    const Matched matched = Match(sheet.core, sim::kA5, larger);
    EXPECT_EQ(matched.code, 14083);
    EXPECT_TRUE(AreCentresOf(matched.points, larger));
    EXPECT_TRUE(AreCentresOf(PlannedPoints(sheet), larger));
}

TEST(ChartMatching, AddsNoRowThatTheHeadCannotReach) {
    // Only four rows are printed, so the other three are extrapolated. Seven rows end at 120 + 7 *
    // 8 = 176 mm, just before 210 - 33 = 177; an eighth would end at 184.
    RecognisedSheet sheet({.size = sim::kA5, .areas = {kLower}});
    // The last 33 mm of the sheet begin behind the seventh row.
    EXPECT_TRUE(
        AreCentresOf(Match(sheet.core, sim::kA5, {Area(kLower.origin, 9, 6)}).points, {Area(kLower.origin, 7, 6)}));
}

TEST(ChartMatching, LeavesRoomForTheAreasBehindAShortLastRow) {
    Areas areas = {kUpper, kLower};
    // The areas then hold 38 and 22 patches. The points of the second must start right behind the
    // 38th and not behind the 40 places of the full grid.
    areas[0].missingInLastRow = areas[1].missingInLastRow = 2;
    const sim::SheetDesign design = {.size = sim::kA5, .areas = areas};
    RecognisedSheet sheet(design);
    ZR5_ChartCoordinate chart = DefinitionOf(design);
    MeasurePoints points(chart.allPatchCount);
    // The same chart is both definition and result, so the matching must not overwrite what it
    // still has to read.
    EXPECT_EQ(sheet.core.MatchingChart(chart, points, chart), kOk);
    EXPECT_TRUE(AreCentresOf(points, areas));
}

TEST(ChartMatching, FindsAScaledOrTurnedDefinition) {
    const sim::AreaDesign area = Area({36, 40}, 5, 7);
    // Twice the size in origin and patches, as A3 is twice as long and wide as A5.
    sim::AreaDesign enlarged = area;
    enlarged.origin *= 2;
    enlarged.patchSize *= 2.0;
    for (const int turns : {0, 1, 2, 3}) {
        RecognisedSheet sheet({.size = sim::kA5, .areas = {area}}, {.quarterTurns = turns});
        const Matched matched = Match(sheet.core, sim::kA3, {enlarged});
        EXPECT_EQ(matched.code, kOk) << turns;
        // An odd number of quarter turns swaps rows and columns in the result, while the 35 points
        // remain.
        EXPECT_EQ(matched.coordinate.areaLayout[0].rows, turns % 2 == 0 ? 5 : 7);
        EXPECT_EQ(matched.points.size(), 35);
    }
}

TEST(ChartMatching, ReportsASymmetricChartAndASplitArea) {
    // Leaves 50 mm on the left and right and 85 mm above and below, so the chart looks the same
    // when turned by half.
    const Areas centred = {Area({50, 85}, 5, 6)};
    RecognisedSheet symmetric({.size = sim::kA5, .areas = centred});
    EXPECT_EQ(Match(symmetric.core, sim::kA5, centred).code, 14082);

    RecognisedSheet two({.size = sim::kA5, .areas = {kUpper, kLower}});
    // The defined area reaches from 10 mm to 138 by 202 mm and so covers both printed ones.
    EXPECT_EQ(Match(two.core, sim::kA5, {Area({10, 10}, 24, 16), kLower}).code, 14084);
}

TEST(ChartMatching, LocatesTheAreasOnASheetOfNoStandardSize) {
    RecognisedSheet sheet({.size = kOddPaper, .areas = {kUpper}});
    const Matched matched = Match(sheet.core, sim::kA5, {kUpper});
    EXPECT_EQ(matched.code, 14081);
    EXPECT_TRUE(AreCentresOf(matched.points, {kUpper}));

    ZR5_ChartLayout stored{};
    // Matching a definition of 24 patches must not change the stored layout, which still counts
    // the 40 that were recognised.
    Match(sheet.core, sim::kA5, {kLower});
    sheet.core.Buffer().GetChartData(&stored, nullptr);
    EXPECT_EQ(stored.allPatchCount, kUpper.PatchCount());
}

TEST(ChartMatching, SurvivesAnyDefinition) {
    const ZR5_ChartCoordinate sound = DefinitionOf({.size = sim::kA5, .areas = {kUpper}});
    ZR5_ChartCoordinate result{};
    MeasurePoints points(PATCH_MAX);
    // This core has recognised no sheet yet.
    EXPECT_EQ(CQuillmarCore().MatchingChart(result, points, sound), 2113);

    RecognisedSheet sheet({.size = sim::kA5, .areas = {kUpper}});
    // One place fewer than the 40 patches of kUpper.
    EXPECT_EQ(sheet.core.MatchingChart(result, std::span(points).first(39), sound), 2055);
    const std::vector<std::pair<std::function<void(ZR5_ChartCoordinate&)>, ErrorCode>> cases = {
        {[](auto& chart) {
             chart.areaLayout[0] = {0, 0, 0};
         },
         14083},
        {[](auto& chart) {
             chart.areaLayout[0] = {PATCH_MAX, 1, UINT32_MAX};
         },
         14083},
        {[](auto& chart) { std::memset(chart.areaCoordinate, 0xFF, sizeof(chart.areaCoordinate)); }, 14085},
        {[](auto& chart) { chart.areaLayout[0].rows = UINT32_MAX; }, 1001},
        {[](auto& chart) { chart.allAreaCount = AREA_MAX + 1; }, 1001},
        {[](auto& chart) { chart.imageFlag = 1; }, 1001},
    };
    for (const auto& [spoil, code] : cases) {
        // A fresh copy for each case, so that the faults do not add up.
        ZR5_ChartCoordinate definition = sound;
        spoil(definition);
        EXPECT_EQ(sheet.core.MatchingChart(result, points, definition), code);
    }
    EXPECT_EQ(sheet.core.CreatePatchListFromChartCoordinate(), 2097) << "an earlier matching was kept";
}

}  // namespace
