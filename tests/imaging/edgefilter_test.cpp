/*
 * Checks the difference filter on an ideal step and the edge image on drawn shapes. The edge image
 * must keep the sides of a large upright square, drop small or slanted shapes, and not depend on
 * where the picture begins.
 */
#include "imaging/edgefilter.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

TEST(DiffFilter, AnswersToAStepOverItsWholeWidth) {
    cv::Mat step = cv::Mat::zeros(3, 100, CV_8UC1);
    step.colRange(50, 100) = 100;
    cv::Mat expected = cv::Mat::zeros(step.size(), CV_16SC1);
    // The value is left minus right, 0 - 100, in the six columns whose neighbours three pixels
    // away lie on both sides of the step.
    expected.colRange(47, 53) = -100;
    EXPECT_EQ(cv::norm(DiffFilter(step, Axis::X, 5), expected), 0);
    EXPECT_EQ(cv::norm(DiffFilter(step.t(), Axis::Y, 5), expected.t()), 0);
}

TEST(EdgeStrength, KeepsOnlyLongSoftUprightEdges) {
    cv::Mat grey(200, 400, CV_8UC1, cv::Scalar(210));
    grey(cv::Rect(40, 50, 100, 100)) = 40;
    grey(cv::Rect(190, 95, 12, 12)) = 40;  // Too small.
    // All sides of this diamond run at 45 degrees, so its size alone would not rule it out.
    cv::fillConvexPoly(grey, std::vector<cv::Point>{{300, 40}, {360, 100}, {300, 160}, {240, 100}}, 40);
    cv::GaussianBlur(grey, grey, {}, 1.2);

    cv::Mat edges = MakeEdgeImg(grey);
    // The square spans columns 40 to 139 and rows 50 to 149, so these are the middles of its four
    // sides.
    for (const cv::Point side : {cv::Point(40, 100), {139, 100}, {90, 50}, {90, 149}}) {
        EXPECT_EQ(edges.at<uint8_t>(side), 254) << side;
    }
    EXPECT_EQ(cv::countNonZero(edges(cv::Rect(45, 55, 90, 90))), 0);
    EXPECT_EQ(cv::countNonZero(edges.colRange(150, 400)), 0);

    DeletePaperRectOnEdgeImg(edges, Quad::Of({40, 50, 139, 149}));
    EXPECT_EQ(cv::countNonZero(edges), 0);
}

// The work is shared out in bands of rows, whose seams must not show.
TEST(EdgeStrength, IsTheSameWhereverThePictureLies) {
    cv::Mat blocks(60, 12, CV_8UC1);
    cv::RNG(1).fill(blocks, cv::RNG::UNIFORM, 0, 256);
    cv::Mat grey;
    cv::resize(blocks, grey, {}, 37, 37, cv::INTER_NEAREST);
    cv::GaussianBlur(grey, grey, {}, 2);
    constexpr int kShift = 100;
    // The clone cuts the tie to the larger image, since OpenCV filters may read beyond the edge of
    // a mere view.
    cv::Mat lowerPart = grey.rowRange(kShift, grey.rows).clone();

    // Row 100 of the lower part is row 200 of the whole. The first 100 rows are left out because
    // there one picture has a border and the other has more image.
    const cv::Mat expected = MakeEdgeImg(grey).rowRange(2 * kShift, grey.rows);
    // Two blank images would agree as well, so there must be edges to compare.
    ASSERT_GT(cv::countNonZero(expected), 0);
    EXPECT_EQ(cv::norm(MakeEdgeImg(lowerPart).rowRange(kShift, lowerPart.rows), expected), 0);
}

TEST(EdgeStrength, TakesImagesSmallerThanItsWindows) {
    for (const cv::Size size : {cv::Size(1, 1), {40, 3}, {3, 40}, {15, 16}}) {
        cv::Mat grey(size, CV_8UC1, cv::Scalar(90));
        EXPECT_EQ(cv::countNonZero(MakeEdgeImg(grey)), 0) << size;
    }
}
