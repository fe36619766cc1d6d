/*
 * Runs the alignment on drawn grids, once with a scan shifted by a known amount and twice where no
 * fit is possible.
 */
#include "alignment/homographyalignment.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace {

// The lines end 30 pixels from the border, so a small shift keeps them inside the picture.
cv::Mat1b DrawGrid(const std::vector<int>& columns, const std::vector<int>& rows, const cv::Point& shift = {}) {
    cv::Mat1b edges = cv::Mat1b::zeros(300, 300);
    for (const int x : columns) cv::line(edges, cv::Point(x, 30) + shift, cv::Point(x, 270) + shift, 255);
    for (const int y : rows) cv::line(edges, cv::Point(30, y) + shift, cv::Point(270, y) + shift, 255);
    return edges;
}

TEST(HomographyAlignment, LaysTheGridOnTheScan) {
    const std::vector<int> lines = {40, 145, 250};  // farther apart than the search reaches
    const std::vector<RectPatch> rects = {Quad::Of({40, 40, 250, 250})};
    const std::optional<cv::Matx33d> found =
        HomographyAlignment(DrawGrid(lines, lines), DrawGrid(lines, lines, {7, -5}), rects, cv::Matx33d::eye());
    ASSERT_TRUE(found);
    // The matrix works on homogeneous coordinates, so x and y are divided by the third. The shift
    // of (7, -5) takes (100, 200) to (107, 195).
    const cv::Vec3d mapped = *found * cv::Vec3d(100, 200, 1);
    EXPECT_NEAR(mapped[0] / mapped[2], 107, 0.5);
    EXPECT_NEAR(mapped[1] / mapped[2], 195, 0.5);
}

// Points on one line each way leave the fit undetermined, which must not end in a matrix of no use.
TEST(HomographyAlignment, GivesNothingForPointsOnOneLine) {
    const cv::Mat1b edges = DrawGrid({150}, {150});
    const std::vector<RectPatch> rects = {Quad::Of({40, 40, 250, 250})};
    EXPECT_FALSE(HomographyAlignment(edges, edges, rects, cv::Matx33d::eye()));
    // Here the reference has its lines, but the scan is blank.
    EXPECT_FALSE(HomographyAlignment(edges, cv::Mat1b::zeros(edges.size()), rects, cv::Matx33d::eye()));
}

}  // namespace
