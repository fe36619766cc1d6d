/*
 * Checks the histogram code against hand-worked results on tiny inputs, and against OpenCV's own
 * pixel counts on random images.
 */
#include "imaging/histogram1d.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

TEST(Histogram, CountsEveryLevelButWhite) {
    cv::Mat image(1100, 1003, CV_8UC1);  // Large enough for several threads, and no multiple of four wide.
    cv::RNG(1).fill(image, cv::RNG::UNIFORM, 0, kGreyLevels);
    const Histogram histogram(image);
    for (const int level : {0, 100, 254}) EXPECT_EQ(histogram.hist[level], cv::countNonZero(image == level));
    EXPECT_EQ(histogram.hist[255], 0);
    // The rectangle's right and bottom are inclusive: 5 to 104 and 7 to 56 make 100 x 50 pixels.
    // This count, unlike the one above, includes white.
    EXPECT_EQ(CalcRectAreaAverageAndHistogram(image, {5, 7, 104, 56})[255],
              cv::countNonZero(image(cv::Rect(5, 7, 100, 50)) == 255));
}

TEST(Histogram, BinsValuesAndSmoothsAllButTheOuterBins) {
    Histogram histogram({0, 2, 2.5, 2.9F, 2.99F, 5, -1}, 5, 0, 5);
    EXPECT_THAT(histogram.hist, ElementsAre(1, 0, 4, 0, 0));
    histogram.Smooth();
    // The weights are 1, 2, 1 over four, applied to unsmoothed neighbours: bin 1 becomes (1 + 0 +
    // 4) / 4.
    EXPECT_THAT(histogram.hist, ElementsAre(1, 1.25, 2, 1, 0));
    EXPECT_EQ(GetHistogramNthPeakBin(std::vector<float>{5, 9, 9, 1}, 1), 2);
}

TEST(Histogram, UpperLevelIsTheBrightestPeakOfSomeHeight) {
    // Half of the highest peak is 50, so the brighter peak of 40 in bin 7 is passed over for bin
    // 4.
    const auto upper = FindHistogramUpperLevel(std::vector<float>{0, 100, 10, 30, 70.5, 55, 5, 40, 0}, 0.5);
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->level, 4);
    EXPECT_EQ(upper->value, 70U);
    EXPECT_FALSE(FindHistogramUpperLevel(std::vector<float>{100, 10, 0}, 0.5));
}

TEST(Histogram, FindsThePeaksAndTheThresholdBetweenThem) {
    GreyCounts counts{};
    counts[0] = 90;  // Only ever falls, so it is no peak.
    counts[20] = 30;
    counts[200] = counts[255] = 50;
    const HistogramPeaks found = Histogram_FindPeaks(counts);
    EXPECT_THAT(found.peaks, ElementsAre(20, 200, 251));
    EXPECT_EQ(found.maxPeak, 200);
    // Every threshold from 21 to 200 parts these counts alike; the lowest is expected.
    EXPECT_EQ(Histogram_OtsuThreshold(counts), 21);
    EXPECT_EQ(Histogram_OtsuThreshold(GreyCounts{}), 0);
}
