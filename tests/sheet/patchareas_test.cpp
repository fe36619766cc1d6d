/*
 * Checks how recognised charts become patch lists and what is then done to those lists. AddChart
 * puts synthetic charts built from a PatchGrid into a ChartImageList; AdmitPatchLists selects,
 * orders and numbers their lists, and CheckPatchAreaOverlap flags them afterwards. CutBackToPaper
 * is tried apart from that path, on a single list carried into the scan by the transforms of
 * PaperTurnedBy.
 */
#include "sheet/patchareas.h"

#include <gmock/gmock.h>

#include "support/patchgrid.h"

namespace {

void AddChart(ChartImageList& charts, const PatchGrid& grid, int confidence, ChartType type = ChartType::Standard) {
    auto chart = std::make_unique<ChartImageBase>();
    chart->chartType = type;
    chart->patchList = MakePatchList(grid);
    chart->patchList.confidence = static_cast<int8_t>(confidence);
    chart->quad = chart->patchList.rect_;
    charts.Add(std::move(chart));
}

/// A paper whose left-top corner lies at (500, 200) of the scan.
SheetTransforms PaperTurnedBy(double angle) {
    return SheetTransforms::Of({.paperRect = {}, .paperFrameRect = Quad::Of({500, 200, 2000, 3000}), .angle = angle},
                               {});
}

TEST(PatchAreas, AreTheTrustedChartsOrFailingThoseTheBest) {
    // A confidence of 3 is enough to be admitted, so {2, 3, 5} gives {5, 3}, best first. Where no
    // chart reaches 3, those that share the highest confidence stand in, as both twos do in {1, 2,
    // 2}, but a best of 0 admits nothing.
    const struct {
        std::vector<int> recognised;
        std::vector<int> admitted;
    } cases[] = {{{2, 3, 5}, {5, 3}}, {{1, 2, 2}, {2, 2}}, {{0, 1}, {1}}, {{0, -1}, {}}};
    for (const auto& [recognised, admitted] : cases) {
        ChartImageList charts;
        // This chart must stay out in spite of its 5, because of its type.
        AddChart(charts, {}, 5, ChartType::InvalidSize);
        for (const int confidence : recognised) AddChart(charts, {}, confidence);

        std::vector<int> confidences;
        for (const VQ::PatchList& list : AdmitPatchLists(charts)) confidences.push_back(list.confidence);
        EXPECT_EQ(confidences, admitted);
    }
}

TEST(PatchAreas, AreTheFiftyLargestChartsNumberedByTheirPlace) {
    ChartImageList charts;
    // The charts go in smallest first, so the order must come from sorting: area 0 has 60 columns,
    // area 49 has 11, and the ten narrowest are dropped.
    for (uint16_t cols = 1; cols <= 60; ++cols) AddChart(charts, {.cols = cols}, 5);

    const PatchLists lists = AdmitPatchLists(charts);
    ASSERT_EQ(lists.size(), 50U);
    for (unsigned area = 0; area < lists.size(); ++area) {
        EXPECT_EQ(lists[area].cols, 60 - area);
        EXPECT_EQ(lists[area].patches.back().area, area);
    }
}

TEST(PatchAreas, AreFlaggedOnBothSidesOfAnOverlap) {
    ChartImageList charts;
    // Patches reach 50 pixels from their centres, so the third chart starts at (200, 200), inside
    // the first. The second lies far to the right and must stay unflagged.
    for (const cv::Point& firstCentre : {cv::Point(100, 100), cv::Point(900, 150), cv::Point(250, 250)}) {
        AddChart(charts, {.rows = 2, .cols = 2, .firstCentre = firstCentre}, 5);
    }
    PatchLists lists = AdmitPatchLists(charts);
    CheckPatchAreaOverlap(charts, lists);
    EXPECT_EQ(lists[0].confidenceFlags, ZR5_CONFIDENCE_E_AREA_OVERLAP);
    EXPECT_EQ(lists[1].confidenceFlags, 0U);
    EXPECT_EQ(lists[2].confidenceFlags, ZR5_CONFIDENCE_E_AREA_OVERLAP);
}

TEST(PatchAreas, AreCutBackToThePaperWithoutMovingAPatch) {
    // A first centre at x = 30 puts the left edge at -20, which is cut to 0; one at 55 leaves it
    // at 5, with nothing to cut.
    const struct {
        cv::Point firstCentre;  // on the paper, of patches 100 pixels wide
        bool isCut;
        cv::Point2d outlineStart;
    } cases[] = {
        {{30, 300}, true, {0, 250}},
        {{300, 30}, true, {250, 0}},
        {{55, 55}, false, {5, 5}},
        {{-70, -70}, false, {-120, -120}},  // Nothing would be left of the first patch.
    };
    for (const double angle : {0, 3}) {
        for (const auto& [firstCentre, isCut, outlineStart] : cases) {
            SCOPED_TRACE(testing::Message() << firstCentre << " at " << angle << " degrees");
            const SheetTransforms transforms = PaperTurnedBy(angle);
            VQ::PatchList list = MakePatchList({.rows = 3, .cols = 4, .firstCentre = firstCentre});
            // The grid is laid out in paper coordinates; m3 takes it into the scan, and m4 takes
            // the outline back for the comparison below.
            list.Transform(transforms.m3);
            const VQ::PatchList before = list;

            EXPECT_EQ(CutBackToPaper(list, transforms), isCut);
            EXPECT_LE(cv::norm(TransformPoint(list.rect_.lt, transforms.m4) - outlineStart), 3);
            for (const PatchInfo& patch : before.patches) {
                const PatchInfo* after = list.FindPatch(patch.row, patch.col);
                ASSERT_NE(after, nullptr);
                EXPECT_LE(cv::norm(after->centre - patch.centre), 1e-6);
            }
        }
    }
}

}  // namespace
