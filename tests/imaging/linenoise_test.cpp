/*
 * Checks that spoiled columns of a scan are found, evened out and repaired, on small synthetic
 * images. Detection takes two calls on one object: ExtractShadingAreaEx reads the scan, then
 * ExtractInvalidPixels returns the ranges. The repair tests pass ranges written by hand, so they
 * do not depend on detection.
 */
#include <gmock/gmock.h>

#include "imaging/linenoisecorrection.h"
#include "imaging/vlinenoise.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Row = std::vector<uint8_t>;

// The matrix header shares the vector's memory, but repeating it makes a new image, so the result
// may outlive `row`.
cv::Mat Repeated(const Row& row, int rows) { return cv::repeat(cv::Mat(row).t(), rows, 1); }

NoiseLineRanges Detect(const cv::Mat& scan) {
    DetectLineNoise detection;
    EXPECT_EQ(detection.ExtractShadingAreaEx(scan), AlgoResult::SUCCESS);
    return detection.ExtractInvalidPixels();
}

TEST(DetectLineNoise, GrowsARangeOverItsFlanksAndNamesGoodNeighbours) {
    cv::Mat scan(24, 400, CV_8UC1, 240);
    scan.col(0) = 100;
    scan.col(399) = 100;
    // Columns 12 to 16 get 1, 2, 20, 2 and 1 darker pixels: the flanks join the range only through
    // their neighbours.
    for (int x = 12; const int noisePixels : {1, 2, 20, 2, 1}) scan({x++, 0, 1, noisePixels}) = 228;
    scan({50, 0, 1, 2}) = 100;  // Two pixels are not yet a spoiled column.

    EXPECT_THAT(Detect(scan), ElementsAre(NoiseLineRange{0, 0, 1, 1}, NoiseLineRange{12, 16, 11, 17},
                                          NoiseLineRange{399, 399, 398, 398}));
}

TEST(DetectLineNoise, FindsTheCoreOfAWideRange) {
    cv::Mat scan(24, 2000, CV_8UC1, 240);
    scan.colRange(100, 108) = 220;
    scan.colRange(103, 105) = 150;
    scan.colRange(200, 211) = 220;  // Too wide for a second tier.
    scan.colRange(203, 205) = 150;

    EXPECT_THAT(Detect(scan),
                ElementsAre(NoiseLineRange{100, 107, 99, 108, 103, 105}, NoiseLineRange{200, 210, 199, 211}));
    EXPECT_EQ(DetectLineNoise().ExtractShadingAreaEx(scan.rowRange(0, 23)), AlgoResult::FAILURE);
}

TEST(DetectLineNoise, CalibratesColumnsButNeitherSaturatedNorDeadOnes) {
    cv::Mat scan = Repeated({200, 160, 240, 255, 0}, 61);  // The average of what is not saturated is 150.
    Repeated({100, 100, 100, 100, 100}, 1).copyTo(scan.row(59));
    Repeated({255, 254, 1, 255, 254}, 1).copyTo(scan.row(60));

    DetectLineNoise::CalibrateCisImage(scan);

    EXPECT_THAT(Row(scan.row(0)), ElementsAre(150, 150, 150, 255, 0));
    // The gain is 150 over the column's level: 150 / 160 turns the 100 in column 1 into 93.75,
    // rounded to 94. The dead last column keeps its 100.
    EXPECT_THAT(Row(scan.row(59)), ElementsAre(75, 94, 63, 59, 100));
    EXPECT_THAT(Row(scan.row(60)), ElementsAre(255, 238, 1, 255, 254));
}

TEST(LineNoiseCorrection, RepairsNarrowRangesWholeAndWideOnesInTheirCore) {
    const Row spoiled = {10, 20, 31, 0, 0, 60, 70, 80, 90, 100};
    // A narrow range takes the mean of its good neighbours, (31 + 60) / 2 cut to 45, or at the
    // border the only one it has. The range of six columns is filled just around its core, and
    // left alone if it has none.
    const std::pair<NoiseLineRanges, Row> cases[] = {
        {{{3, 4, 2, 5}}, {10, 20, 31, 45, 45, 60, 70, 80, 90, 100}},
        {{{0, 1, kNoColumn, 2}}, {31, 31, 31, 0, 0, 60, 70, 80, 90, 100}},
        {{{1, 6, 0, 7, 3, 4}}, {10, 20, 45, 45, 45, 45, 70, 80, 90, 100}},
        {{{1, 6, 0, 7}}, spoiled},
        {NoiseLineRanges(4, {3, 4, 2, 5}), {10, 20, 20, 0, 0, 60, 70, 80, 90, 100}},  // So many: the median.
    };
    for (const auto& [ranges, expected] : cases) {
        cv::Mat image = Repeated(spoiled, 3);
        LineNoiseCorrection(5).LineNoiseModification(image, ranges);
        EXPECT_EQ(Row(image.row(2)), expected);
    }
}

TEST(Streaks, MergeWhenCloseAndAreLeftWhenTooWide) {
    EXPECT_THAT(MergeNoiseRanges({{10, 11}, {30, 31}}, {{14, 15}, {35, 36}}),
                ElementsAre(NoiseRange{10, 15}, NoiseRange{30, 31}, NoiseRange{35, 36}));
    // Merged first, the last two ranges span 50 to 62 and are dropped at 13 columns; the 12
    // columns from 0 stay.
    EXPECT_THAT(MergeNoiseRanges({{0, 11}}, {{50, 56}, {58, 62}}), ElementsAre(NoiseRange{0, 11}));
    EXPECT_THAT(MergeNoiseRanges({}, {}), IsEmpty());
}

TEST(Streaks, AreBridgedByARampOrByTheOneNeighbour) {
    cv::Mat image = Repeated({0, 100, 0, 0, 201, 0}, 1);
    // Between 100 and 201 the ramp climbs by 33.67 a column, so 133.67 and 167.33 round to 134 and
    // 167.
    InterpolateNoiseColumns(image, {{0, 0}, {2, 3}, {5, 5}});
    EXPECT_THAT(Row(image), ElementsAre(100, 100, 134, 167, 201, 201));
}

}  // namespace
