/*
 * Checks how points are taken from the lines of an edge picture and then looked for in another
 * one. A point carries the distances to neighbouring parallel lines, its arms, which help the
 * search to choose between candidates. Pictures with whole columns or rows of edges keep the
 * expected numbers easy to count.
 */
#include "alignment/gridcrosspoints.h"

#include <gtest/gtest.h>

namespace {

TEST(GridCrossPoints, CarryTheTwoNearestParallelLines) {
    cv::Mat1b edges = cv::Mat1b::zeros(60, 60);
    for (const int x : {11, 20, 26, 40}) edges.col(x) = 255;
    const std::vector<RectPatch> rects = {Quad::Of({19, 19, 22, 22})};

    const GridCrossLists vertical = ExtractGridCrossPoints(edges, rects);
    // Column 20 runs through the rectangle; 26 and 11 lie 6 to the right and 9 to the left,
    // nearest first, and 40 is farther off than either.
    EXPECT_EQ(vertical.x, (GridCrossPoints{{{20, 20}, {6, -9}}}));
    EXPECT_TRUE(vertical.y.empty());
    // Transposing turns the columns into rows but leaves (20, 20) in place, so the y list equals
    // the former x list.
    EXPECT_EQ(ExtractGridCrossPoints(edges.t(), rects).y, vertical.x);

    edges.row(20) = 255;
    const GridCrossLists crossing = ExtractGridCrossPoints(edges, rects);
    EXPECT_TRUE(crossing.x.empty() && crossing.y.empty());
}

TEST(GridCrossPoints, SeeNothingBeyondTheImage) {
    cv::Mat1b edges = cv::Mat1b::zeros(8, 8);
    edges.col(7) = 255;
    const std::vector<RectPatch> rects = {Quad::Of({0, 0, 500, 500})};
    EXPECT_EQ(ExtractGridCrossPoints(edges, rects).x, (GridCrossPoints{{{7, 7}, {}}}));
}

TEST(GridCrossPoints, FindTheirLineInTheScan) {
    const struct {
        const char* name;
        GridCrossPoint point;
        std::vector<int> lines;
        uint8_t level;
        std::optional<int> found;
    } cases[] = {
        {"a half rounds down to even", {{100, 50}, {}}, {104, 105}, 200, 104},
        {"a half rounds up to even", {{100, 50}, {}}, {105, 106}, 10, 106},
        {"too faint", {{100, 50}, {}}, {104}, 9, std::nullopt},
        {"out of reach", {{100, 50}, {}}, {121}, 200, std::nullopt},
        {"the arm picks the pair", {{100, 50}, {6}}, {85, 103, 109}, 200, 103},
        {"the first of equals", {{100, 50}, {6}}, {90, 96, 103, 109}, 200, 90},
        {"only the arm meets a line", {{100, 50}, {6}}, {103}, 200, std::nullopt},
        {"too near the other border", {{100, 19}, {}}, {104}, 200, std::nullopt},
    };
    for (const auto& [name, point, lines, level, found] : cases) {
        cv::Mat1b edges = cv::Mat1b::zeros(100, 200);
        for (const int x : lines) edges.col(x) = level;
        GridCrossPoints points = {point};
        Correspondences pairs;
        SearchGridCrossPointsInCis(Axis::X, 20, edges, points, pairs);

        ASSERT_EQ(pairs.found.size(), found ? 1U : 0U) << name;
        // A point without a line is dropped from `points`, which keeps it as long as the list of
        // pairs.
        EXPECT_EQ(points.size(), pairs.found.size()) << name;
        if (found) {
            EXPECT_EQ(pairs.found[0], cv::Point2f(cv::Point(*found, 50))) << name;
        }
    }
}

}  // namespace
