// A strip of patches parted by black spacers, below a black bar that nearly touches it: the two are one printed area,
// and the bar, of nearly a patch's height, may pass for the patches' height. Such a sheet is read right, or flagged.

#include <gtest/gtest.h>

#include "patchposextractor.h"
#include "support/recognitiontruth.h"
#include "support/scratchdirectory.h"

namespace {

sim::SheetDesign StripUnderHeaderBar(double barDistance) {
    constexpr double kBarHeight = 4.8;  // millimetres
    const sim::AreaDesign strip = {.origin = {40, 60},
                                   .rows = 1,
                                   .cols = 8,
                                   .patchSize = {14.5, 15},
                                   .gap = {2.1, 0},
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
