// Sheets whose paper is nearly as bright as the backing, so that its edges show in only some of the columns and rows
// that are searched. Such a sheet is read right, refused as showing no paper, or flagged; never read wrong and clean.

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

TEST_P(BrightPaper, IsReadRightOrRefusedOrFlaggedButNeverWrongAndClean) {
    const BrightSheet& sheet = GetParam();
    const sim::Scanner scanner(sheet.design, sheet.placement, sheet.flaws);
    const auto extractor = CreatePatchPosExtractor(0);
    const AlgoResult intake = extractor->SetCisWholeImage(scanner.Scan());
    if (intake == AlgoResult::PAPERLINE_IS_INVALID) return;  // no paper told from the backing: a fair refusal
    ASSERT_EQ(intake, AlgoResult::SUCCESS);
    ASSERT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
    ConfidenceFlags flags = 0;
    extractor->EvaluateConfidence(flags);
    if ((flags & kConfidenceErrorFlags) != 0) return;
    EXPECT_TRUE(MatchesTruth(extractor->WholePatchLists(), scanner)) << "flags 0x" << std::hex << flags;
}

// In each, top and bottom edges seen along only a stretch of the paper would place its corners, and a side through
// their ends would cut the chart.
INSTANTIATE_TEST_SUITE_P(
    EdgesSeenInPart, BrightPaper,
    testing::Values(
        // The top edge is the caption's, the bottom one is seen in three columns.
        BrightSheet{"StripBelowCaption",
                    OnBrightA4(289, 237,
                               {.origin = {30.223, 48.006},
                                .rows = 1,
                                .cols = 13,
                                .patchSize = {12.251, 12.251},
                                .palette = sim::Palette::Strong}),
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
                    {.blur = 0.755, .noise = 1.01, .deadLines = 2, .seed = 148}}),
    [](const testing::TestParamInfo<BrightSheet>& info) { return std::string(info.param.name); });

}  // namespace
