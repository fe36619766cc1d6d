/*
 * Checks patch lists built as a regular grid, where the right sizes, intervals and positions
 * follow from the row and column numbers. Patches are then removed, turned or resized before the
 * list measures itself again. The last test checks how one measured interval sets warning and
 * error flags, and how its extremes add up over several calls.
 */
#include "geometry/patchlist.h"

#include <gtest/gtest.h>

#include "geometry/confidencelevels.h"
#include "geometry/parameters.h"
#include "support/patchgrid.h"

namespace {

/// Squares of 100 pixels whose centres lie 150 apart.
VQ::PatchList MakeGrid(uint16_t rows, uint16_t cols) {
    VQ::PatchList list;
    list.rows = rows;
    list.cols = cols;
    for (uint16_t row = 0; row < rows; ++row) {
        for (uint16_t col = 0; col < cols; ++col) {
            const cv::Point corner(150 * col, 150 * row);
            PatchInfo& patch = list.patches.emplace_back();
            patch.centre = corner + cv::Point(50, 50);
            patch.quad = Quad::Of({corner.x, corner.y, corner.x + 100, corner.y + 100});
            patch.row = row;
            patch.col = col;
        }
    }
    return list;
}

TEST(PatchList, MeasuresItsGeometryEvenWithAShortLastRow) {
    VQ::PatchList list = MakeGrid(3, 3);
    // The bottom-right patch is gone, yet the area must still reach 2 * 150 + 100 = 400 both ways,
    // which the other patches of the last row and column show.
    RemovePatch(list, 2, 2);
    ASSERT_TRUE(list.CalcGeometry());

    EXPECT_EQ(list.patchSize, cv::Size2f(100, 100));
    EXPECT_EQ(list.intervalX.average, 150);
    EXPECT_EQ(list.intervalY.maximum, 150);
    EXPECT_EQ(list.rect_, Quad::Of({0, 0, 400, 400}));
    EXPECT_EQ(list.areaSize, cv::Size2f(400, 400));
}

TEST(PatchList, EstimatesIntervalsThatNoNeighboursShow) {
    VQ::PatchList list = MakeGrid(1, 3);
    // The centres left are at x = 50 and x = 350, two columns apart, so the interval is 300 / 2 =
    // 150. With one row there is no vertical interval to see, and the expected value equals the
    // patch height.
    RemovePatch(list, 0, 1);
    ASSERT_TRUE(list.CalcGeometry());
    EXPECT_EQ(list.intervalX.average, 150);
    EXPECT_EQ(list.intervalY.average, 100);

    // Only column 0 still holds a patch while the list still counts three columns.
    RemovePatch(list, 0, 2);
    EXPECT_FALSE(list.CalcGeometry()) << "the last column is empty";
}

TEST(PatchList, RenumbersAfterLosingEdgeLines) {
    VQ::PatchList list = MakeGrid(4, 3);
    // Two lines go at a time, so old rows 2 and 3 become 0 and 1, and of three columns only the
    // first stays. The patch now in row 1 was in row 3, with its centre at y = 3 * 150 + 50 = 500.
    list.DeleteTwoEdgeRows(VQ::Edge::First);
    list.DeleteTwoEdgeCols(VQ::Edge::Last);

    ASSERT_EQ(list.patches.size(), 2);
    EXPECT_EQ(cv::Size(list.cols, list.rows), cv::Size(1, 2));
    EXPECT_EQ(list.FindPatch(1, 0)->centre, cv::Point2d(50, 500));
    list.patches.back().flags = kPatchIgnored;
    // The ignored patch is still in the list; only a search limited to valid patches passes over
    // it.
    EXPECT_EQ(list.FindPatch(1, 0, /*validOnly=*/true), nullptr);
}

TEST(PatchList, FitsItsSamplesToThePatchSize) {
    const struct {
        double patchMm;
        int mode;
        size_t sampleCount;
        cv::Point2d lastOffsetMm;
    } cases[] = {
        {8, kResolutionAuto, 4, {1, 0.75}},
        {6.5, 3, 9, {0, 0}},
        {30, 7, 16, {3.45, 2.25}},
        {5, kResolutionAuto, 1, {0, 0}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.patchMm);
        VQ::PatchList list;
        // The list holds its sizes in pixels, so the millimetres of the table are converted here
        // and the offsets are converted back before they are compared.
        list.patchSize = cv::Size2d(test.patchMm, test.patchMm) * kPixelsPerMm;
        list.SetResolutionMode(test.mode);
        ASSERT_EQ(list.samples.offsets.size(), test.sampleCount);
        EXPECT_LT(cv::norm(list.samples.offsets.back() / kPixelsPerMm - test.lastOffsetMm), 1e-4);
    }
}

TEST(PatchList, TurnsWithItsSamplesAndDirection) {
    VQ::PatchList list = MakeGrid(2, 2);
    list.samples.offsets = {{3, 0}};
    // The matrix maps (x, y) to (1000 - y, x), a quarter turn with a shift. The centre (200, 50)
    // thus lands on (950, 200). Sample offsets and the direction are vectors, so they take the
    // turn but not the shift of 1000.
    list.Transform({0, -1, 1000, 1, 0, 0});

    EXPECT_EQ(list.FindPatch(0, 1)->centre, cv::Point2d(950, 200));
    EXPECT_EQ(list.samples.offsets.front(), cv::Point2d(0, 3));
    EXPECT_EQ(list.direction, cv::Point2f(0, 1));
    // Clearing the direction makes sure that the next value is worked out from the patches:
    // columns now run from (950, 50) to (950, 200), straight down.
    list.direction = {};
    list.CalcAngle();
    EXPECT_EQ(list.direction, cv::Point2f(0, 1));
}

TEST(IntervalDeviation, WarnsAndFailsAtItsLevels) {
    constexpr ConfidenceFlags kWarning = 1;
    constexpr ConfidenceFlags kError = 2;
    DeviationRange extremes = DeviationRange::Empty();
    const auto judge = [&](const VQ::Interval& interval) {
        // The flags start afresh for each interval, whereas the extremes are captured by reference
        // and gather over all three calls.
        ConfidenceFlags flags = 0;
        VQ::CheckIntervalDeviation(flags, extremes, {25, 50}, interval, kWarning, kError);
        return flags;
    };
    EXPECT_EQ(judge({100, 90, 124}), 0);
    // A level is reached by equality: 75 is exactly 25 below the average of 100. At the second
    // level the error replaces the warning rather than joining it.
    EXPECT_EQ(judge({100, 75, 100}), kWarning);
    EXPECT_EQ(judge({100, 100, 150}), kError);
    EXPECT_EQ(extremes.smallest, -25);
    EXPECT_EQ(extremes.largest, 50);
}

}  // namespace
