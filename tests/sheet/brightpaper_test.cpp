// Sheets whose paper is nearly as bright as the backing, so that its edges fall by less than a step must, and show
// as steps in only some of the columns and rows that are searched, or in none. Such a sheet is read right where its
// edges can be told from the backing, and refused as showing no paper where they cannot; never read wrong.

#include <gtest/gtest.h>

#include <string>

#include "patchposextractor.h"
#include "support/recognitiontruth.h"
#include "support/scratchdirectory.h"

namespace {

constexpr const char* kCaption = "Profile target, page 1 of 2";

struct BrightSheet {
    const char* name;
    sim::SheetDesign design;
    sim::Placement placement;
    sim::SensorFlaws flaws;
    bool isPaperSeen = true;  ///< Else the scan is refused.
};

void PrintTo(const BrightSheet& sheet, std::ostream* stream) { *stream << sheet.name; }

/// On A4, with a caption and crop marks unless said otherwise. `seed` draws the patches' colours.
sim::SheetDesign OnBrightA4(uint32_t seed, int paperLevel, const sim::AreaDesign& area,
                            const std::string& caption = kCaption, bool hasCropMarks = true) {
    return {.paperLevel = paperLevel, .areas = {area}, .caption = caption, .hasCropMarks = hasCropMarks, .seed = seed};
}

class BrightPaper : public testing::TestWithParam<BrightSheet> {
protected:
    ScratchDirectory directory_;
};

TEST_P(BrightPaper, IsReadRightWhereItsEdgesShowAndRefusedWhereNoneDoes) {
    const BrightSheet& sheet = GetParam();
    const sim::Scanner scanner(sheet.design, sheet.placement, sheet.flaws);
    const auto extractor = CreatePatchPosExtractor(0);
    const AlgoResult intake = extractor->SetCisWholeImage(scanner.Scan());
    if (!sheet.isPaperSeen) {
        EXPECT_EQ(intake, AlgoResult::PAPERLINE_IS_INVALID);
        return;
    }
    ASSERT_EQ(intake, AlgoResult::SUCCESS);
    ASSERT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
    ConfidenceFlags flags = 0;
    extractor->EvaluateConfidence(flags);
    EXPECT_EQ(flags & kConfidenceErrorFlags, 0U);
    EXPECT_TRUE(MatchesTruth(extractor->WholePatchLists(), scanner)) << "flags 0x" << std::hex << flags;
}

// Only the caption falls by the full drop, along a stretch of the top, and no side is seen: the paper is taken from
// border to border, with the caption for its top, whose few columns say it is turned by 2.7° less than the chart. The
// chart's own angle holds.
const BrightSheet kGridTurnedBelowCaption = {"GridTurnedBelowCaptionWithoutSides",
                                             OnBrightA4(4068, 240,
                                                        {.origin = {65.595, 32.98},
                                                         .rows = 8,
                                                         .cols = 5,
                                                         .patchSize = {18.311, 18.311},
                                                         .gap = {1.987, 0.992},
                                                         .hasLabels = true}),
                                             {.position = 0.2977, .skew = 2.9445, .stretch = 1.00135},
                                             {.blur = 0.743, .noise = 2.801, .dustStreaks = 1, .seed = 4068}};

// The paper found in the first of two scans of a sheet serves the second, and so does what was learnt of its top edge:
// there it is a caption's, and the chart's own angle holds in the second as well.
TEST(BrightPaperTakenTwice, KeepsTheChartsAngleBelowACaption) {
    const BrightSheet& sheet = kGridTurnedBelowCaption;
    const sim::Scanner scanner(sheet.design, sheet.placement, sheet.flaws);
    const ScratchDirectory directory;
    const cv::Mat scan = scanner.Scan();
    const auto extractor = CreatePatchPosExtractor(0);
    ASSERT_EQ(extractor->SetCisWholeImage(scan, {.copyImage = true}), AlgoResult::SUCCESS);
    ASSERT_EQ(extractor->SetCisWholeImage(scan, {.copyImage = true}), AlgoResult::SUCCESS);
    ASSERT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
    EXPECT_TRUE(MatchesTruth(extractor->WholePatchLists(), scanner));
}

const sim::AreaDesign kStrip = {
    .origin = {30.223, 48.006}, .rows = 1, .cols = 13, .patchSize = {12.251, 12.251}, .palette = sim::Palette::Strong};

// In the first three, steps of the full drop show top and bottom edges along only a stretch of the paper, which would
// place its corners, and a side through their ends would cut the chart; the fainter steps show the paper's own edges.
INSTANTIATE_TEST_SUITE_P(
    EdgesSeenInPart, BrightPaper,
    testing::Values(
        // The top edge is the caption's, the bottom one is seen in three columns.
        BrightSheet{"StripBelowCaption",
                    OnBrightA4(289, 237, kStrip),
                    {.position = 0.8169, .skew = -0.622, .stretch = 1.00296},
                    {.blur = 0.971, .noise = 2.744, .deadLines = 2, .seed = 289}},
        // Crop marks and a few columns of the bottom edge give corners that lie nowhere near the paper's.
        BrightSheet{"IsisChartBetweenCropMarks",
                    OnBrightA4(160, 234,
                               {.origin = {27.827, 62.203},
                                .rows = 23,
                                .cols = 22,
                                .patchSize = {7.075, 7.572},
                                .isisBar = sim::IsisBar::Top},
                               ""),
                    {.position = 0.6639, .skew = 0.8878, .stretch = 0.99942},
                    {.blur = 0.905, .noise = 1.509, .dustStreaks = 1, .seed = 160}},
        // Both end edges stop short of the right side, which is seen but not where their ends put it.
        BrightSheet{"SkewedGrid",
                    OnBrightA4(148, 230,
                               {.origin = {21.723, 91.9},
                                .rows = 9,
                                .cols = 13,
                                .patchSize = {11.744, 11.744},
                                .gap = {1.016, 1.016},
                                .palette = sim::Palette::Strong,
                                .hasLabels = true},
                               kCaption, false),
                    {.position = 0.2445, .skew = -2.4548, .stretch = 1.00135},
                    {.blur = 0.755, .noise = 1.01, .deadLines = 2, .seed = 148}},
        kGridTurnedBelowCaption,
        // No edge falls from the backing to a paper brighter than it, but each rises to it.
        BrightSheet{"StripOnPaperBrighterThanTheBacking",
                    OnBrightA4(289, 251, kStrip, "", false),
                    {.position = 0.8169, .skew = -0.622, .stretch = 1.00296},
                    {.blur = 0.971, .noise = 2.744, .deadLines = 2, .seed = 289}},
        // An A5 paper whose edges rise by 5 levels under a noise of 3.3, which a mean of 25 lines tells.
        BrightSheet{"SmallGridOnPaperBrighterThanTheBacking",
                    {.size = sim::kA5,
                     .paperLevel = 250,
                     .areas = {{.origin = {59.17, 50.684},
                                .rows = 3,
                                .cols = 3,
                                .patchSize = {20.878, 20.878},
                                .gap = {3.751, 3.751},
                                .palette = sim::Palette::Strong,
                                .hasLabels = true}},
                     .caption = kCaption,
                     .hasCropMarks = true,
                     .seed = 600},
                    {.position = 0.7283, .skew = -1.7683, .stretch = 0.99802},
                    {.blur = 0.74, .noise = 3.341, .seed = 600}},
        // Edges 3 levels below the backing under a noise of 4.7 are not told even through 25 lines; the caption is,
        // but it spans only a stretch of the sheet, so that a paper resting on it would reach from border to border.
        BrightSheet{"CaptionOnPaperNearlyAsBrightAsTheBacking",
                    OnBrightA4(572, 242,
                               {.origin = {38.572, 103.304},
                                .rows = 15,
                                .cols = 12,
                                .patchSize = {10.296, 10.296},
                                .missingInLastRow = 6,
                                .palette = sim::Palette::Strong,
                                .hasLabels = true},
                               kCaption, false),
                    {.position = 0.8486, .skew = -2.7048, .stretch = 0.99882},
                    {.blur = 1.038, .noise = 4.741, .dustStreaks = 3, .deadLines = 2, .seed = 572},
                    false},
        // A level away from the backing, the paper cannot be told.
        BrightSheet{"StripOnPaperAsBrightAsTheBacking",
                    OnBrightA4(289, 246, kStrip, "", false),
                    {.position = 0.8169, .skew = -0.622, .stretch = 1.00296},
                    {.blur = 0.971, .noise = 2.744, .deadLines = 2, .seed = 289},
                    false}),
    [](const testing::TestParamInfo<BrightSheet>& info) { return std::string(info.param.name); });

}  // namespace
