/*
 * Checks that the distance between two lines comes out positive in either order, with one counted
 * assertion for the descending order, and that a moved origin leaves each line on its points.
 */
#include "geometry/lineequation.h"

#include <gtest/gtest.h>

#include "diagnostics/log.h"

TEST(LineEquation, ReportsLinesInTheWrongOrderAndStillMeasuresThem) {
    const unsigned before = Log_assertionCount();
    EXPECT_EQ(CalcLineDistance({.intercept = 4}, {.intercept = 10}), 6);
    EXPECT_EQ(Log_assertionCount(), before);
    EXPECT_EQ(CalcLineDistance({.intercept = 10}, {.intercept = 4}), 6);
    EXPECT_EQ(Log_assertionCount(), before + 1);
}

TEST(LineEquation, KeepsItsPointsWhenTheOriginMoves) {
    const LineEquations lines = {{0.01, 5, LineDirection::Vertical, kLineExtrapolated},
                                 {0.02, 3, LineDirection::Horizontal}};
    const LineEquations moved = MoveLineEquationsOrigin(lines, 50, 40);
    // At y = 0 the line has x = 5, and the move adds (50, 40), so that point is now (55, 40).
    EXPECT_DOUBLE_EQ(moved[0].At(40), 55);
    EXPECT_DOUBLE_EQ(moved[1].At(50), 43);
    EXPECT_EQ(moved[0].flags, kLineExtrapolated);
}
