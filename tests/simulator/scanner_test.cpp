/*
 * The tests draw simulated sheets and compare what the pixels show with what the scanner's own
 * geometry says. Positions come from the centroid of the ink, levels from medians or from means
 * and spreads over regions. ToCis carries a point of the sheet into the coordinates of the scan,
 * and PaperCorners bounds the regions that are sampled. The last test does without a scan and
 * reads the printed sheet directly.
 */
#include "simulator/sheet/scanner.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "simulator/sheet/samplesheets.h"

namespace {

constexpr sim::Ink kRed{220, 30, 30};
constexpr sim::Ink kBlue{30, 30, 220};

/// The centre of the ink in a scan.
cv::Point2d CentreOfInk(const cv::Mat& scan, int paperLevel) {
    // The subtraction saturates on 8-bit pixels: paper becomes 0, a brighter backing is clipped to
    // 0, and ink weighs more the darker it is. Without ink m00 is 0 and the centre is not a
    // number, which fails the distance checks.
    const cv::Moments ink = cv::moments(cv::Mat(paperLevel - scan));
    return {ink.m10 / ink.m00, ink.m01 / ink.m00};
}

TEST(Scanner, DrawsAPatchWhereItsTruthSaysItIs) {
    const sim::SheetDesign design = {.size = sim::kA6,
                                     .areas = {{.origin = {61.3, 22.7}, .rows = 1, .cols = 1, .inks = {kRed}}}};
    const sim::Placement placement = {.position = 0.9, .skew = 3, .stretch = 1.02, .quarterTurns = 1};
    // Noise and uneven gain would darken bare paper here and there, and so pull the centroid away
    // from the patch.
    const sim::Scanner scanner(design, placement, {.noise = 0, .unevenGain = 0});
    const cv::Point2d centre = scanner.Sheet().Patches().front().Centre();
    EXPECT_LT(cv::norm(CentreOfInk(scanner.Scan(), design.paperLevel) - scanner.ToCis(centre)), 0.05);

    const sim::Slip slip = {.shift = {0.8, -0.5}, .turn = 0.3};
    const cv::Point2d inBand = CentreOfInk(scanner.ScanLines(600, 665, slip), design.paperLevel);
    // Rows in the band count from its first line, so 600 is added back before comparing with the
    // whole scan.
    EXPECT_LT(cv::norm(inBand + cv::Point2d(0, 600) - scanner.ToCis(centre, slip)), 0.05);
}

/// The median of the pixels of a part of a scan.
int MedianLevel(const cv::Mat& pixels) {
    // Mat iterators step over the gaps between rows, so a cut-out region works too. It must not be
    // empty.
    std::vector<uint8_t> levels(pixels.begin<uint8_t>(), pixels.end<uint8_t>());
    std::ranges::nth_element(levels, levels.begin() + std::ssize(levels) / 2);
    return levels[levels.size() / 2];
}

TEST(Scanner, ShowsBackingAroundThePaperAndInkDownToNearlyBlack) {
    sim::SheetDesign design = sim::A4Target();
    design.areas.front().inks = {sim::kBlackInk};
    design.areas.front().rows = design.areas.front().cols = 1;
    const sim::Scanner scanner(design, {.position = 0.4});
    const cv::Mat scan = scanner.Scan();
    const auto [lt, rt, lb, rb] = scanner.PaperCorners();
    ASSERT_EQ(scan.cols, 3638);
    // These two guards keep the strips of 100 rows below clear of the paper.
    ASSERT_GE(lt.y, 100);
    ASSERT_LE(lb.y, scan.rows - 100);

    EXPECT_NEAR(MedianLevel(scan.rowRange(0, 100)), 245, 2);
    EXPECT_NEAR(MedianLevel(scan.rowRange(scan.rows - 100, scan.rows)), 245, 2);
    EXPECT_NEAR(MedianLevel(scan.colRange(0, cvFloor(lt.x) - 2)), 245, 2);
    const cv::Rect blank(cvCeil(lt.x) + 50, cvCeil(lb.y) - 400, 1000, 300);  // below the chart
    EXPECT_NEAR(MedianLevel(scan(blank)), 212, 2);
    const cv::Point2d ink = scanner.ToCis(scanner.Sheet().Patches().front().Centre());
    EXPECT_NEAR(MedianLevel(scan(cv::Rect(cvRound(ink.x) - 10, cvRound(ink.y) - 10, 21, 21))), 15, 3);
}

TEST(Scanner, SkewsClockwise) {
    const auto [lt, rt, lb, rb] = sim::Scanner({.size = sim::kA6}, {.skew = 2}).PaperCorners();
    EXPECT_GT(rt.y, lt.y);
    EXPECT_LT(lb.x, lt.x);
}

TEST(Scanner, ShowsThePapersGrainTheSameInEveryScan) {
    const sim::SheetDesign design = {.size = sim::kA6, .paperGrain = 2.5};
    cv::Mat1f grain;
    sim::PrintedSheet(design).Image()(cv::Rect(300, 300, 600, 600)).convertTo(grain, CV_32F);
    cv::Scalar mean;
    cv::Scalar spread;
    cv::meanStdDev(grain, mean, spread);
    EXPECT_NEAR(mean[0], 212, 0.5);
    EXPECT_NEAR(spread[0], 2.5, 0.3);  // less what the rounding to whole levels takes

    const sim::Scanner first(design, {}, {.noise = 1.5, .unevenGain = 0, .seed = 1});
    const sim::Scanner second(design, {}, {.noise = 1.5, .unevenGain = 0, .seed = 2});
    const cv::Rect bare(cv::Point(first.ToCis({30, 30})), cv::Size(600, 600));
    cv::Mat1f difference;
    // A float result keeps the negative differences, which 8 bits would clip to 0.
    cv::subtract(first.Scan()(bare), second.Scan()(bare), difference, cv::noArray(), CV_32F);
    cv::meanStdDev(difference, mean, spread);
    // Two independent noises add to 1.5 * sqrt(2) = 2.12; grain that differed as well would give
    // about 4.1.
    EXPECT_NEAR(spread[0], 1.5 * std::sqrt(2), 0.2) << "the grain is the same in both scans; the noise is not";
}

TEST(PrintedSheet, HeadReadsAMixOfWhatLiesUnderIt) {
    const sim::PrintedSheet sheet(
        {.size = sim::kA6, .areas = {{.origin = {20, 20}, .rows = 1, .cols = 2, .inks = {kRed, kBlue}}}});
    constexpr int k650nm = 27;
    const float red = sim::ReadingOf(kRed)[k650nm];
    const float blue = sim::ReadingOf(kBlue)[k650nm];
    // Without a clear contrast the average of the two inks would prove nothing.
    ASSERT_GT(red, blue + 0.5);

    EXPECT_NEAR(sheet.ReadAt({26.4, 24})[k650nm], red, 1e-6);
    EXPECT_NEAR(sheet.ReadAt({28, 24})[k650nm], (red + blue) / 2, 0.03);
    EXPECT_NEAR(sheet.ReadAt({50, 50})[k650nm], sim::ReadingOf(sim::kNoInk)[k650nm], 1e-6);
}

}  // namespace
