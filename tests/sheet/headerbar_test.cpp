// A strip of patches parted by black spacers, below a black bar that nearly touches it: the two are one printed area,
// and the bar, of nearly a patch's height, may pass for the patches' height. Such a sheet is read right, or flagged.

#include <gtest/gtest.h>

#include <vector>

#include "patchposextractor.h"
#include "support/recognitiontruth.h"
#include "support/scratchdirectory.h"

namespace {

/// In millimetres.
struct Strip {
    cv::Size2d patchSize;
    double spacerWidth;
    int cols;
    std::vector<sim::Ink> inks = {};  ///< When empty they are drawn from the palette.
};

sim::SheetDesign StripUnderHeaderBar(double barDistance, const Strip& shape = {{14.5, 15}, 2.1, 8}) {
    constexpr double kBarHeight = 4.8;  // millimetres
    const sim::AreaDesign strip = {.origin = {40, 60},
                                   .rows = 1,
                                   .cols = shape.cols,
                                   .patchSize = shape.patchSize,
                                   .gap = {shape.spacerWidth, 0},
                                   .inks = shape.inks,
                                   .spacers = sim::Spacers::BetweenColumns,
                                   .spacerInks = {sim::kBlackInk}};
    const cv::Rect2d outline = strip.Outline();
    const cv::Rect2d bar(outline.x, outline.y - barDistance - kBarHeight, outline.width, kBarHeight);
    return {.areas = {strip}, .shapes = {{bar}}};
}

}  // namespace

TEST(StripUnderAHeaderBar, IsReadRightOrFlagged) {
    for (const double barDistance : {0.0, 0.2, 0.4}) {
        SCOPED_TRACE(testing::Message() << "bar " << barDistance << " mm above");
        const ScratchDirectory directory;
        const sim::Scanner scanner(StripUnderHeaderBar(barDistance), {.skew = 0.3}, {.noise = 3.4});
        const auto extractor = CreatePatchPosExtractor(0);
        ASSERT_EQ(extractor->SetCisWholeImage(scanner.Scan()), AlgoResult::SUCCESS);
        ASSERT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
        ConfidenceFlags flags = 0;
        extractor->EvaluateConfidence(flags);
        if ((flags & kConfidenceErrorFlags) == 0) {
            EXPECT_TRUE(MatchesTruth(extractor->WholePatchLists(), scanner));
        }
    }
}

// Patches hardly higher than the bar: most of a patch's height lies between the strip and the chart's edge beyond the
// bar, where no row of patches may be guessed.
TEST(StripUnderAHeaderBar, GetsNoRowOnTheBar) {
    const sim::Scanner scanner(StripUnderHeaderBar(0.3, {{7, 7}, 1.8, 14}), {.skew = 0.3}, {.noise = 3.4});
    const ScratchDirectory directory;
    const auto extractor = CreatePatchPosExtractor(0);
    ASSERT_EQ(extractor->SetCisWholeImage(scanner.Scan()), AlgoResult::SUCCESS);
    ASSERT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
    EXPECT_TRUE(MatchesTruth(extractor->WholePatchLists(), scanner));
}

// Black patches beside black spacers hide all but two of the spacers, each between two lighter patches. Taken for part
// of a patch, the spacers would give a pitch a spacer too short, and the strip would be read shifted, a patch longer.
TEST(StripUnderAHeaderBar, TakesItsPitchFromSpacersThatDarkPatchesMostlyHide) {
    using sim::kBlackInk;
    constexpr sim::Ink kGrey{96, 96, 96};
    constexpr sim::Ink kLightGrey{150, 150, 150};
    const Strip strip = {
        {9.2, 9.2}, 2.15, 8, {kGrey, kBlackInk, kGrey, kGrey, kBlackInk, kBlackInk, kLightGrey, kGrey}};
    const sim::Scanner scanner(StripUnderHeaderBar(0.3, strip), {.skew = 1.3}, {.noise = 1.8});
    const ScratchDirectory directory;
    const auto extractor = CreatePatchPosExtractor(0);
    ASSERT_EQ(extractor->SetCisWholeImage(scanner.Scan()), AlgoResult::SUCCESS);
    ASSERT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
    EXPECT_TRUE(MatchesTruth(extractor->WholePatchLists(), scanner));
}
