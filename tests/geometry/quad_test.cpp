/*
 * Pins down the rounding rules for points and the quad operations built on integer corners. The
 * rules differ for negative and halfway values, so the inputs are chosen where a neighbouring rule
 * would give another pixel. The quad tests cover maps, corner order, margins, containment and
 * perpendiculars, with degenerate input among them.
 */
#include "geometry/quad.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

const Quad kSquare = Quad::Of({0, 0, 10, 10});

TEST(Rounding, RulesDifferBelowZero) {
    // Half is added and the fraction then dropped towards zero: -1.7 + 0.5 = -1.2 gives -1, where
    // rounding to the nearest would give -2.
    EXPECT_EQ(RoundPoint({-1.7, 2.5}), cv::Point(-1, 3));
    EXPECT_EQ(RoundPointHalfAway({-2.5, 2.5}), cv::Point(-3, 3));
    EXPECT_EQ(TruncatePoint({-1.7, 1e300}), cv::Point(-1, kCoordinateLimit));
    // The point is rounded before the test: 9.4 becomes 9, which still counts as inside, while 9.5
    // becomes 10.
    EXPECT_TRUE(IsPointInRect({0, 0, 9, 9}, {9.4, -0.4}));
    EXPECT_FALSE(IsPointInRect({0, 0, 9, 9}, {9.5, 0}));
}

TEST(Parameters, FollowTheirRoundingRules) {
    EXPECT_EQ(gl_nPatchWidthMin, 54);
    EXPECT_EQ(gl_nPatchWidthMax, 384);
    EXPECT_EQ(gl_nPaperMarginBottom, 390);
    EXPECT_EQ(gl_nChartAreaMin, 5022);
    EXPECT_EQ(gl_nIsisBarAreaMin, 8370);
    EXPECT_EQ(gl_nIsisBarAreaMax, 412474);
    EXPECT_EQ(gl_nIsisMarkerSizeMaxY, 284);
    EXPECT_EQ(gl_nIsisMarkerHeightMax, 283);
    EXPECT_EQ(gl_nIsisMarkerHeightMin, 10);
}

TEST(Quad, AffineMapsTruncateAndHomographiesRound) {
    EXPECT_EQ(TransformQuad(kSquare, {1, 0, 0.9, 0, 1, 0.9}), kSquare);
    // The last matrix entry divides everything by 2, so the shift is 0.9, as in the affine case,
    // but 0.9 and 10.9 now round to 1 and 11.
    EXPECT_EQ(TransformQuadByHomography(kSquare, {2, 0, 1.8, 0, 2, 1.8, 0, 0, 2}), Quad::Of({1, 1, 11, 11}));
    // The turn swaps opposite corners, so equality also needs the corners put back in their order.
    EXPECT_EQ(TransformQuadByHomography(kSquare, {-1, 0, 10, 0, -1, 10, 0, 0, 1}), kSquare) << "a half turn";
}

TEST(Quad, SortsCornersGivenInAnyOrder) {
    const Quad tilted = {{1, 0}, {11, 1}, {0, 10}, {10, 11}};
    const auto corners = tilted.Corners();
    std::array order = {0, 1, 2, 3};
    do {
        EXPECT_EQ(SortQuadCorners({corners[order[0]], corners[order[1]], corners[order[2]], corners[order[3]]}),
                  tilted);
    } while (std::ranges::next_permutation(order).found);
}

TEST(Quad, InsetLeavesOutThePaperMargins) {
    // The sides lose 47 each and the bottom 390 (3508 - 390 = 3118), while the top keeps its
    // place.
    EXPECT_EQ(InsetQuad(Quad::Of({0, 0, 2480, 3508})), Quad::Of({47, 0, 2433, 3118}));
    EXPECT_EQ(InsetQuad({}), Quad{});
}

TEST(Quad, ContainsItsBorderAndNothingBeyond) {
    EXPECT_EQ(RelationOfQuadToQuad(kSquare, kSquare), QuadRelation::Inside);
    EXPECT_EQ(RelationOfRectToQuad(kSquare, {0, 0, 11, 10}), QuadRelation::Partly);
    EXPECT_EQ(RelationOfRectToQuad(kSquare, {11, 0, 5, 5}), QuadRelation::Outside);
    EXPECT_FALSE(IsPointInQuad(Quad::Of({0, 0, 3637, 18999}), InvalidPoint()));
}

TEST(Quad, DropsAPerpendicular) {
    EXPECT_EQ(CalcFootOfPerpendicular({0, 0}, {4, 4}, {0, 2}), cv::Point2d(1, 1));
    // Both ends of the line coincide and give no direction, so the foot is that point itself.
    EXPECT_EQ(CalcFootOfPerpendicular({3, 3}, {3, 3}, {0, 2}), cv::Point2d(3, 3));
}

}  // namespace
