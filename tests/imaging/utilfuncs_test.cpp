#include "imaging/utilfuncs.h"

#include <gmock/gmock.h>

#include <opencv2/imgproc.hpp>

#include "imaging/imageprojection.h"

namespace {

using testing::ElementsAre;

TEST(MedianBlur, ShowsNoSeamsBetweenItsBands) {
    cv::Mat image(385, 40, CV_8UC1);
    cv::RNG(1).fill(image, cv::RNG::UNIFORM, 0, 256);
    cv::Mat expected;
    cv::medianBlur(image, expected, 5);
    EXPECT_EQ(cv::norm(MedianBlur(image, 5), expected), 0);
}

TEST(RotateImage, TurnsCounterClockwiseAndFillsWhatItUncovers) {
    cv::Mat image = cv::Mat::zeros(5, 9, CV_8UC1);
    image.at<uint8_t>(2, 6) = 100;

    ASSERT_EQ(RotateImage({&image, 7}, 90, {4, 2}, cv::INTER_NEAREST), AlgoResult::SUCCESS);

    EXPECT_EQ(image.at<uint8_t>(0, 4), 100);
    EXPECT_EQ(image.at<uint8_t>(2, 0), 7);
    EXPECT_EQ(RotateImage({nullptr, 0}, 90, {}, cv::INTER_NEAREST), AlgoResult::INVALID_PARAMETER);
}

TEST(MeanGray, ClipsItsRectangleToTheImage) {
    const cv::Mat image = (cv::Mat1b(2, 3) << 10, 20, 99, 30, 40, 99);
    EXPECT_EQ(CalcMeanGrayInRect(image, {-5, -5, 1, 1}), 25);
    EXPECT_EQ(CalcMeanGrayInRect(image, {3, 0, 9, 1}), 0);
}

TEST(TopBandMeanLevel, ReadsFourMillimetresOrWhatThereIs) {
    cv::Mat image = cv::Mat::zeros(60, 5, CV_8UC1);
    image.rowRange(0, 47) = 200;
    EXPECT_EQ(CalcTopBandMeanLevel(image), 200);
    EXPECT_EQ(CalcTopBandMeanLevel(image.rowRange(45, 48)), 133);
    EXPECT_EQ(CalcTopBandMeanLevel({}), 0);
}

TEST(ImageProjection, CountsThePixelsOfTheUpperHalfOfTheScale) {
    const ImageProjection projection((cv::Mat1b(2, 3) << 255, 128, 127, 255, 0, 0));
    EXPECT_THAT(projection.CalcColumnSums(), ElementsAre(2, 1, 0));
    EXPECT_THAT(projection.CalcRowSums(), ElementsAre(2, 1));
}

TEST(NonZeroBoundingRect, MeasuresFromTheFirstPixelToTheLast) {
    for (const int type : {CV_8UC1, CV_16SC1}) {
        cv::Mat image = cv::Mat::zeros(12, 8, type);
        EXPECT_EQ(CalcNonZeroBoundingRect(image), cv::Rect());
        image({2, 3, 1, 1}) = 1;
        EXPECT_EQ(CalcNonZeroBoundingRect(image), cv::Rect());
        image({5, 9, 1, 1}) = 1;
        EXPECT_EQ(CalcNonZeroBoundingRect(image), cv::Rect(2, 3, 3, 6));
    }
}

TEST(LabelMask, YieldsThePointsOfOneLabelWithinTheRectangle) {
    const cv::Mat labels = (cv::Mat1s(2, 3) << 7, 7, 2, 2, 7, 7);
    cv::Mat mask = cv::Mat::zeros(labels.size(), CV_16SC1);
    ExtractLabelMask({1, 0, 9, 9}, labels, 7, mask);
    EXPECT_THAT(convert_to_points(mask), ElementsAre(cv::Point(1, 0), cv::Point(1, 1), cv::Point(2, 1)));
}

TEST(ColourImages, BecomeGreyAndEdgeImages) {
    const cv::Mat colour =
        (cv::Mat3b(1, 4) << cv::Vec3b(1, 1, 0), cv::Vec3b(6, 6, 5), cv::Vec3b(10, 10, 9), cv::Vec3b::all(255));
    EXPECT_THAT(std::vector<uint8_t>(CreateGrayscaleImageFromRGBImage(colour)), ElementsAre(1, 6, 10, 255));
    EXPECT_THAT(std::vector<uint8_t>(CreateEdgeImageFromColorImage(colour, 13)), ElementsAre(15, 0, 255, 0));
    EXPECT_EQ(CalcGrayFromCmyk({100, 0, 0, 0}), 170);
    EXPECT_EQ(CalcGrayFromCmyk({0, 0, 0, 150}), 0);
}

}  // namespace
