/*
 * Checks that the OpenCV wrappers give rectangle angles in one fixed range and report failures by
 * their result, not by an exception.
 */
#include "imaging/opencvbridge.h"

#include <gtest/gtest.h>

#include "support/scratchdirectory.h"

namespace {

TEST(OpenCvBridge, GivesRectangleAnglesBelowZero) {
    // A box turned by 2 degrees equals one turned by -88 with its sides swapped, so its width
    // becomes 100.
    const struct {
        float turn;
        float angle;
        float width;
    } cases[] = {{0, -90, 100}, {-2, -2, 400}, {2, -88, 100}};
    for (const auto& test : cases) {
        std::vector<cv::Point2f> corners(4);
        cv::RotatedRect({500, 500}, {400, 100}, test.turn).points(corners.data());
        const cv::RotatedRect box = MinAreaRect(corners);
        EXPECT_NEAR(box.angle, test.angle, 0.01);
        EXPECT_NEAR(box.size.width, test.width, 0.01);
    }
}

TEST(OpenCvBridge, ReportsFailuresWithoutThrowing) {
    const ScratchDirectory directory;
    // Six points are enough in number for a homography, so it is their coincidence that makes it
    // fail.
    const std::vector<cv::Point2f> onePlace(6, {3, 3});
    EXPECT_FALSE(FindHomography(onePlace, onePlace, 5));
    EXPECT_FALSE(FindHomography({}, {}, 5));

    const cv::Mat image = cv::Mat::zeros(2, 2, CV_8UC1);
    EXPECT_FALSE(WriteImageFile("image.unknown", image));
    EXPECT_FALSE(WriteImageFile("missing/image.png", image));
    EXPECT_TRUE(WriteImageFile("image.png", image));
}

}  // namespace
