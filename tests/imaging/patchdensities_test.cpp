/*
 * Checks the mean level read at each patch and the comparison of two such sets, with numbers
 * worked out by hand.
 */
#include "imaging/patchdensities.h"

#include <gmock/gmock.h>

#include "support/patchgrid.h"
#include "support/scratchdirectory.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(PatchDensities, AreTheMeansOfFiveByFivePixelsClippedToTheImage) {
    cv::Mat image(20, 21, CV_8UC1, cv::Scalar(100));
    image.at<uint8_t>(12, 12) = 200;  // A corner of the first window.
    image.at<uint8_t>(13, 10) = 0;    // Just outside it.
    image.col(20) = 40;
    const PatchLists lists{MakePatchList({.cols = 3, .firstCentre = {10, 10}, .pitch = 10})};
    // The first mean is (24 * 100 + 200) / 25 = 104. The second window keeps columns 18 to 20, so
    // (100 + 100 + 40) / 3 = 80. The third lies wholly outside and gives 0.
    EXPECT_THAT(GetPatchDensities(lists, image), ElementsAre(104, 80, 0));
}

TEST(PatchDensities, MismatchOnlyBeyondBothThresholds) {
    const ScratchDiagnostics diagnostics;
    const PatchLists lists{MakePatchList({.cols = 2}), MakePatchList({.cols = 2})};
    const std::vector<float> cis{50, 50, 50, 250};
    const std::vector<float> reference{200, 201, 250, 89};  // Differences 150, 151, 200 and -161: 85 on average.

    const DensityDiffStats stats = ComparePatchDensities(cis, reference, {}, lists);
    EXPECT_EQ(std::tuple(stats.average, stats.largest, stats.smallest), std::tuple(85, 200, -161));
    // The squared deviations from 85 add up to 82322 and are divided by n - 1 = 3 before the root.
    EXPECT_NEAR(stats.sigma, 165.652, 0.001);
    // The second count also looks at the distance from the average: 151 passes the first
    // threshold, but is only 66 above 85.
    EXPECT_EQ(std::tuple(stats.total, stats.mismatch1, stats.mismatch2), std::tuple(4U, 3U, 2U));
    EXPECT_THAT(stats.mismatches, ElementsAre(DensityMismatch{1, 0, 0}, DensityMismatch{1, 0, 1}));
    EXPECT_THAT(diagnostics.Read("TMDensityDiff_"), HasSubstr("\n0,0,0,200,50,150\n0,0,1,201,50,151,66\n"));

    EXPECT_EQ(ComparePatchDensities(cis, reference, {}).mismatch2, 2U);
    // Sets of different lengths are not compared, which leaves the total at 0.
    EXPECT_EQ(ComparePatchDensities(cis, std::span(reference).first(3), {}).total, 0U);
}

}  // namespace
