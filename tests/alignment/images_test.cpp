/*
 * Checks how pictures are resized without losing thin lines, and how noise in the tone of paper
 * replaces what lies outside the chart areas.
 */
#include <gtest/gtest.h>

#include "alignment/masks.h"
#include "alignment/resizeimage.h"

namespace {

// Sizes round half up: 101 x 0.5 is 50.5 and gives 51, and 105 x 0.1 is 10.5 and gives 11. An axis
// that is not chosen keeps its size.
TEST(ResizeImage, RoundsTheSizeOnTheChosenAxes) {
    const struct {
        double reduce;
        ResizeDirection direction;
        cv::Size expected;
    } cases[] = {
        {0.1, ResizeDirection::Both, {10, 11}},     {0.05, ResizeDirection::Both, {5, 5}},
        {0.5, ResizeDirection::Columns, {51, 105}}, {1.03, ResizeDirection::Rows, {101, 108}},
        {0.97, ResizeDirection::Both, {98, 102}},   {1, ResizeDirection::Both, {101, 105}},
    };
    const cv::Mat source(105, 101, CV_8UC1, 7);
    for (const auto& [reduce, direction, expected] : cases) {
        const cv::Mat resized = ResizeImage(source, reduce, direction);
        EXPECT_EQ(resized.size(), expected) << reduce;
        EXPECT_EQ(cv::countNonZero(resized != 7), 0) << reduce;
    }
}

// Blocks are 10 x 10. The 50 lies in the first row of block 0 and the 60 in the first column of
// block 1; the 70, at row 5 and column 5 of block 2, is not seen.
TEST(ResizeImage, SeesOnlyTheFirstRowAndColumnOfABlock) {
    cv::Mat1b source = cv::Mat1b::zeros(10, 30);
    source(0, 7) = 50;
    source(9, 10) = 60;
    source(5, 25) = 70;
    EXPECT_EQ(std::vector<uint8_t>(ResizeImage(source, 0.1)), (std::vector<uint8_t>{50, 60, 0}));
}

TEST(ResizeImage, NeitherLosesNorThickensALineWhenItShrinksALittle) {
    // 100 rows become 97, so some must give way, yet a line in any of the rows 0 to 98 has to come
    // out exactly one row thick.
    for (int y = 0; y < 99; ++y) {
        cv::Mat1b source = cv::Mat1b::zeros(100, 1);
        source(y) = 255;
        EXPECT_EQ(cv::countNonZero(ResizeImage(source, 0.97, ResizeDirection::Rows)), 1) << y;
    }
}

TEST(MakeMaskedChartImage, KeepsTheAreasAndPutsPaperAroundThem) {
    const cv::Mat source(200, 300, CV_8UC1, 30);
    const std::vector<RectPatch> areas = {Quad::Of({20, 20, 80, 60}), Quad::Of({250, 150, 900, 900})};
    for (const auto& [background, outline] : {std::pair(200, 110), std::pair(100, 55)}) {
        const cv::Mat1b masked = MakeMaskedChartImage(source, areas, background).value();
        EXPECT_EQ(masked(40, 50), 30);
        EXPECT_EQ(masked(199, 299), 30);
        EXPECT_EQ(masked(20, 50), outline);
        EXPECT_EQ(masked(40, 81), outline);

        cv::Scalar mean;
        cv::Scalar sigma;
        // Rows 70 to 139 lie below the first area and above the second, so they hold nothing but
        // noise.
        cv::meanStdDev(masked.rowRange(70, 140), mean, sigma);
        EXPECT_NEAR(mean[0], background, 0.3);
        EXPECT_NEAR(sigma[0], 5, 0.3);
        // A second call has to give the same noise, pixel for pixel.
        EXPECT_EQ(cv::norm(masked, *MakeMaskedChartImage(source, areas, background)), 0);
    }
    EXPECT_FALSE(MakeMaskedChartImage({}, areas, 200));
}

TEST(FillOutsideMaskWithNoise, LaysAMaskOfAnotherSizeFromTheLeftTop) {
    const cv::Mat image(40, 60, CV_8UC1, 30);
    // The mask is wider but lower than the picture: rows 0 to 19 are kept, rows 20 to 39 count as
    // outside.
    const cv::Mat filled = FillOutsideMaskWithNoise(image, cv::Mat(20, 100, CV_8UC1, 255), 200);
    EXPECT_EQ(cv::countNonZero(filled.rowRange(0, 20) != 30), 0);
    EXPECT_NEAR(cv::mean(filled.rowRange(20, 40))[0], 200, 1);
}

}  // namespace
