/*
 * Checks the angle and centre measured from an area's mask, using rectangles drawn at a known
 * turn. The mask carries its origin, so centres are expected in the coordinates of the whole
 * image. The second test compares the plain measurement with the one that first cuts off thin
 * attachments, which applies only to areas that fill enough of their box.
 */
#include "imaging/arearotationdetection.h"

#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

namespace {

constexpr uint8_t kArea = 255;

/// A filled rectangle of `size` pixels around the middle of the image, turned clockwise by `turn` degrees.
cv::Mat1b TurnedRectangle(const cv::Size& image, const cv::Size2f& size, double turn) {
    constexpr int kShift = 4;  // Corners to a sixteenth of a pixel.
    cv::Point2f corners[4];
    cv::RotatedRect(cv::Point2f(image) / 2, size, static_cast<float>(turn)).points(corners);
    std::vector<cv::Point> outline;
    // fillConvexPoly takes whole numbers and reads them as sixteenths, so the corners are scaled
    // by 16 first; rounding them to pixels would spoil small angles.
    for (const cv::Point2f& corner : corners) outline.push_back(corner * (1 << kShift));
    cv::Mat1b pixels = cv::Mat1b::zeros(image);
    cv::fillConvexPoly(pixels, outline, kArea, cv::LINE_8, kShift);
    return pixels;
}

AreaMask MaskOf(const cv::Mat1b& pixels, const cv::Point& origin) {
    cv::Mat mask;
    pixels.convertTo(mask, CV_16SC1);
    return {mask, origin};
}

LabelArea AreaOf(const cv::Mat1b& pixels, const cv::Point& origin) {
    // The box is moved by the origin as well, so that it agrees with the mask made from the same
    // pixels.
    return {.box = cv::boundingRect(pixels) + origin, .pixelCount = static_cast<uint32_t>(cv::countNonZero(pixels))};
}

TEST(AreaRotation, ReadsTheTurnOfWideAndTallAreasAsTheSlopeOfTheirTop) {
    const cv::Size image(1400, 1400);
    const cv::Point origin(300, 200);
    // With the long side upright, an angle taken from the longest side would be a quarter turn
    // off.
    for (const cv::Size2f size : {cv::Size2f(1000, 400), cv::Size2f(400, 1000)}) {
        // The turns stop short of 45 degrees, where top and side change roles.
        for (const double turn : {0.0, 0.3, -0.3, 1.14, -1.14, 10.0, -10.0, 44.0, -44.0}) {
            const std::optional<AreaRotation> rotation =
                CalcRotatedRectAngle(MaskOf(TurnedRectangle(image, size, turn), origin));
            ASSERT_TRUE(rotation);
            EXPECT_NEAR(rotation->angle, turn, 0.05) << size << " turned " << turn;
            // The drawn middle is (700, 700), and the origin moves it to (1000, 900).
            EXPECT_LE(cv::norm(rotation->centre - (cv::Point(image) / 2 + origin)), 1.5) << size << " turned " << turn;
        }
    }
    EXPECT_FALSE(CalcRotatedRectAngle(MaskOf(cv::Mat1b::zeros(9, 9), {})));
}

TEST(AreaRotation, CutsOffWhatSticksOutOfACompactAreaOnly) {
    constexpr double kTurn = 2;
    const cv::Point origin(50, 80);
    const cv::Size image(1200, 800);
    cv::Mat1b pixels = TurnedRectangle(image, {600, 300}, kTurn);
    // A thick line that runs on from the bottom-left corner, outwards and down, as a label may touch a chart.
    cv::Point2f corners[4];
    // The first of the points that OpenCV returns is the bottom-left corner of the unturned
    // rectangle.
    cv::RotatedRect(cv::Point2f(image) / 2, {600, 300}, kTurn).points(corners);
    cv::line(pixels, corners[0], cv::Point2f(corners[0]) + cv::Point2f(-150, 55), kArea, 15);
    const LabelArea area = AreaOf(pixels, origin);
    // The area must be dense enough for the cut to take place, or the comparison below would show
    // nothing.
    ASSERT_GT(area.Density(), 0.6);

    const std::optional<AreaRotation> whole = CalcRotatedRectAngle(MaskOf(pixels, origin));
    const std::optional<AreaRotation> cut = DetectRotAngle(area, MaskOf(pixels, origin));
    ASSERT_TRUE(whole && cut);
    // The line pulls the plain measurement off by more than half a degree, which proves that the
    // cut has something to mend.
    EXPECT_GT(std::abs(whole->angle - kTurn), 0.5);
    EXPECT_NEAR(cut->angle, kTurn, 0.05);

    // Exactly 0.6 of its box is not compact enough to be opened.
    const LabelArea sparse = {.box = {area.box.tl(), cv::Size(500, 400)}, .pixelCount = 120'000};
    // 120000 / (500 * 400) is exactly the limit.
    ASSERT_EQ(sparse.Density(), 0.6);
    // Equality to the last bit shows that the mask went through the plain measurement untouched,
    // although it is the same mask as before.
    EXPECT_EQ(DetectRotAngle(sparse, MaskOf(pixels, origin))->angle, whole->angle);
}

}  // namespace
