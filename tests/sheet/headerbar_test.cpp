// A strip of patches parted by black spacers, below a black bar that nearly touches it: the two are one printed area,
// and the bar, of nearly a patch's height, may pass for the patches' height. Such a sheet is read right, or flagged.

#include <gtest/gtest.h>

#include "patchposextractor.h"
#include "support/recognitiontruth.h"
#include "support/scratchdirectory.h"

namespace {

/// In millimetres.
struct Strip {
    cv::Size2d patchSize;
    double spacerWidth;
    int cols;
};

sim::SheetDesign StripUnderHeaderBar(double barDistance, const Strip& shape = {{14.5, 15}, 2.1, 8}) {
    constexpr double kBarHeight = 4.8;  // millimetres
    const sim::AreaDesign strip = {.origin = {40, 60},
                                   .rows = 1,
                                   .cols = shape.cols,
                                   .patchSize = shape.patchSize,
                                   .gap = {shape.spacerWidth, 0},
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
