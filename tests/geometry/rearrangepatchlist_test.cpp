/*
 * Checks that a grid is numbered from the patch centres alone. A known grid is turned, shuffled
 * and stripped of its numbers, and must come back in its old order. Gaps inside the grid keep
 * their number, and lists that form no grid are refused.
 */
#include "geometry/rearrangepatchlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "support/patchgrid.h"

TEST(RearrangePatchList, NumbersATurnedAndShuffledGrid) {
    VQ::PatchList truth = MakePatchList({.rows = 3, .cols = 14});
    // Over 13 column steps a turn of 5 degrees shifts a patch sideways by 13 * sin 5° = 1.13
    // steps, so sorting by y alone can mix the rows.
    truth.Transform(cv::getRotationMatrix2D({0, 0}, -5, 1));
    VQ::PatchList list = truth;
    std::ranges::reverse(list.patches);
    for (PatchInfo& patch : list.patches) patch.row = patch.col = 7;
    list.patches[0].flags = kPatchIgnored | kPatchCalibrate;

    ASSERT_TRUE(RearrangePatchList(list));
    EXPECT_EQ(list.rows, 3U);
    EXPECT_EQ(list.cols, 14U);
    for (size_t i = 0; i < truth.patches.size(); ++i) {
        EXPECT_EQ(list.patches[i].centre, truth.patches[i].centre);
        EXPECT_EQ(list.patches[i].row, truth.patches[i].row);
        EXPECT_EQ(list.patches[i].col, truth.patches[i].col);
    }
    // The reversal put the last patch first, so the flags set on patches[0] come back at the end,
    // with the calibrate flag dropped and the ignored flag kept.
    EXPECT_EQ(list.patches.back().flags, kPatchIgnored);
}

TEST(RearrangePatchList, SkipsTheNumberOfAMissingInnerRowButNotOfAnOuterOne) {
    VQ::PatchList list = MakePatchList({.rows = 4, .cols = 2});
    // Rows 1 and 3 remain. Row 1 becomes 0, and the gap of row 2 still counts, so row 3 becomes 2
    // and the list has three rows.
    std::erase_if(list.patches, [](const PatchInfo& patch) { return patch.row % 2 == 0; });
    ASSERT_TRUE(RearrangePatchList(list));
    EXPECT_EQ(list.rows, 3U);
    EXPECT_EQ(list.patches.front().row, 0);
    EXPECT_EQ(list.patches.back().row, 2);
}

TEST(RearrangePatchList, RefusesListsThatAreNoGrid) {
    VQ::PatchList empty;
    EXPECT_FALSE(RearrangePatchList(empty));

    VQ::PatchList doubled = MakePatchList({.rows = 2, .cols = 2});
    doubled.patches.push_back(doubled.patches[1]);
    EXPECT_FALSE(RearrangePatchList(doubled));

    VQ::PatchList astray = MakePatchList({.rows = 2, .cols = 2});
    astray.patches[3].centre.y += 1000;
    EXPECT_FALSE(RearrangePatchList(astray));
}
