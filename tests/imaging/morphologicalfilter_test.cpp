/*
 * Compares the in-place filter with a plain reference that applies OpenCV's erosions and dilations
 * one three-pixel step at a time, on random images of two pixel types.
 */
#include "imaging/morphologicalfilter.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace {

cv::Mat StepByStep(const cv::Mat& source, const cv::Size& line, const MorphologicalFilter::Steps& steps) {
    const cv::Mat element = cv::Mat::ones(line, CV_8UC1);
    // Besides sparing the source, the clone cuts it off from its frame, whose pixels OpenCV would
    // otherwise read beyond the border of a submatrix.
    cv::Mat image = source.clone();
    for (int i = 0; i < steps.erode1; ++i) cv::erode(image, image, element);
    for (int i = 0; i < steps.dilate1; ++i) cv::dilate(image, image, element);
    for (int i = 0; i < steps.erode2; ++i) cv::erode(image, image, element);
    return image;
}

TEST(MorphologicalFilter, AgreesWithRepeatedThreePixelStepsOfOpenCv) {
    cv::RNG random(1);
    for (const int type : {CV_8UC1, CV_16SC1}) {
        for (const MorphologicalFilter::Steps steps :
             {MorphologicalFilter::Steps{}, {1, 1, 0}, {4, 0, 2}, {24, 33, 9}}) {
            cv::Mat frame(90, 160, type);
            random.fill(frame, cv::RNG::UNIFORM, 0, 256);
            frame.rowRange(20, 60) = 0;
            cv::Mat image = frame({3, 2, 150, 85});
            // Computed first, since the filter overwrites the image. Each pixel takes the larger
            // of the horizontal and the vertical result.
            const cv::Mat expected = cv::max(StepByStep(image, {3, 1}, steps), StepByStep(image, {1, 3}, steps));

            MorphologicalFilter::ExecDirectionXY(image, steps);

            EXPECT_EQ(cv::norm(image, expected), 0) << "type " << type << ", " << steps.erode1 << " erosions";
        }
    }
}

}  // namespace
