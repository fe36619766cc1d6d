/*
 * Checks dilation and erosion along one axis against OpenCV for random blobs, lists of steps and
 * both pixel depths. MorphFilter codes the image and applies the steps; one of the decoding calls
 * then writes the result or masks another image with it. The last test shows that this order is
 * required.
 */
#include "imaging/binaryimageprocessor.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace {

/// Blobs a few pixels across, some of them cut by the border.
cv::Mat RandomBlobs(cv::RNG& random) {
    cv::Mat noise(37, 53, CV_8UC1);
    random.fill(noise, cv::RNG::UNIFORM, 0, 256);
    // Blurring the noise first makes neighbours alike; otherwise the image would be single specks
    // that one erosion removes.
    cv::blur(noise, noise, {5, 5});
    return noise > 125;
}

cv::Mat MorphByOpenCv(const cv::Mat& source, const std::vector<int>& operations, Axis axis) {
    cv::Mat image = source.clone();
    for (const int operation : operations) {
        // A step of n reaches |n| pixels to each side: -2 erodes with a line of 5 pixels, +1
        // dilates with one of 3.
        const int length = 2 * std::abs(operation) + 1;
        const cv::Mat line = cv::Mat::ones(axis == Axis::X ? cv::Size(length, 1) : cv::Size(1, length), CV_8UC1);
        // By default OpenCV lets nothing outside the image take part, so an erosion does not eat
        // into blobs at the border.
        cv::morphologyEx(image, image, operation > 0 ? cv::MORPH_DILATE : cv::MORPH_ERODE, line);
    }
    return image;
}

TEST(BinaryImageProcessor, AgreesWithOpenCvOnRandomImages) {
    // The steps of a list run in order, so {-3, +3} is an opening. A reach of 60 exceeds both
    // sides of the 53 by 37 image.
    const std::vector<int> operationLists[] = {{}, {-2}, {+1}, {-3, +3}, {+2, -5, +3}, {+60}, {-60}};
    cv::RNG random(7);
    for (const int depth : {CV_8U, CV_16S}) {
        for (const Axis axis : {Axis::X, Axis::Y}) {
            for (const std::vector<int>& operations : operationLists) {
                cv::Mat source;
                RandomBlobs(random).convertTo(source, depth);
                BinaryImageProcessor processor(source, 0, PixelRole::Background);
                processor.MorphFilter(operations, axis);
                cv::Mat result;
                processor.DecodeBinaryImage(result);
                // cv::norm accepts only matrices of one type, so this also requires the result to
                // have the depth of the source.
                EXPECT_EQ(cv::norm(result, MorphByOpenCv(source, operations, axis)), 0)
                    << "depth " << depth << ", operations " << testing::PrintToString(operations);
            }
        }
    }
}

TEST(BinaryImageProcessor, AndKeepsTheValuesUnderItsForeground) {
    const cv::Mat source = (cv::Mat1b(1, 4) << 255, 7, 255, 0);
    // Here the given value names the foreground: only 255 counts, and 7 falls to the background
    // like 0.
    BinaryImageProcessor processor(source, 255, PixelRole::Foreground);
    // The empty list changes no pixel, but the call is still needed to code the image before
    // decoding.
    processor.MorphFilter({}, Axis::X);
    cv::Mat image = (cv::Mat1b(1, 4) << 1, 2, 3, 4);
    processor.DecodeBinaryImageAND(image);
    EXPECT_EQ(std::vector<uint8_t>(image), std::vector<uint8_t>({1, 0, 3, 0}));
}

TEST(BinaryImageProcessor, RefusesOtherDepthsAndDecodingBeforeCoding) {
    const cv::Mat floats = cv::Mat::zeros(3, 3, CV_32FC1);
    EXPECT_THROW(BinaryImageProcessor(floats, 0, PixelRole::Background).MorphFilter({}, Axis::X), cv::Exception);
    const cv::Mat grey = cv::Mat::zeros(3, 3, CV_8UC1);
    cv::Mat result;
    EXPECT_THROW(BinaryImageProcessor(grey, 0, PixelRole::Background).DecodeBinaryImage(result), cv::Exception);
}

}  // namespace
