// Layouts of real targets that the recognition once read wrong, and yet reported as a success.

#include <gtest/gtest.h>

#include <array>
#include <opencv2/imgproc.hpp>

#include "patchposextractor.h"
#include "simulator/sheet/palette.h"
#include "support/recognitiontruth.h"
#include "support/scratchdirectory.h"

namespace {

struct Layout {
    const char* name;
    sim::SheetDesign design;
    sim::Placement placement;
    sim::SensorFlaws flaws = {};
};

/// Its last column holds `filled` patches from the top; the simulator draws that column as an area of its own.
std::vector<sim::AreaDesign> WithShortLastColumn(sim::AreaDesign area, int filled) {
    sim::AreaDesign lastColumn = area;
    area.cols -= 1;
    lastColumn.origin.x += area.cols * area.Pitch().width;
    lastColumn.cols = 1;
    lastColumn.rows = filled;
    return {area, lastColumn};
}

/// Crop marks, crosses of 5 mm, centred `distance` mm above the area's top corners.
sim::SheetDesign WithCropMarksAbove(const sim::AreaDesign& area, double distance) {
    constexpr double kArm = 2.5;
    constexpr double kStroke = 0.2;
    sim::SheetDesign design = {.areas = {area}};
    const cv::Rect2d outline = area.Outline();
    for (const double x : {outline.x, outline.br().x}) {
        const cv::Point2d centre(x, outline.y - distance);
        design.shapes.push_back({{centre.x - kArm, centre.y - kStroke / 2, 2 * kArm, kStroke}});
        design.shapes.push_back({{centre.x - kStroke / 2, centre.y - kArm, kStroke, 2 * kArm}});
    }
    return design;
}

/// Two strips along `axis`, 1.2 mm apart, of patches 17 mm across and of two pitches along them: 35 mm across in all,
/// wider than a patch.
sim::SheetDesign TwoWideStrips(Axis axis) {
    const bool isRow = axis == Axis::X;
    const auto lying = [&](cv::Size2d size) { return isRow ? size : cv::Size2d(size.height, size.width); };
    const sim::AreaDesign first = {.origin = {20, 35},
                                   .rows = isRow ? 1 : 9,
                                   .cols = isRow ? 9 : 1,
                                   .patchSize = lying({12, 17}),
                                   .gap = {1.2, 1.2},
                                   .palette = sim::Palette::Strong};
    sim::AreaDesign second = first;
    second.origin += isRow ? cv::Point2d(0, 18.2) : cv::Point2d(18.2, 0);
    (isRow ? second.cols : second.rows) = 7;
    second.patchSize = lying({15, 17});
    return {.size = sim::kA5, .areas = {first, second}};
}

/// Black bars fill the gaps between the rows, over the whole width of the area.
sim::SheetDesign WithBarsBetweenRows(const sim::AreaDesign& area) {
    sim::SheetDesign design = {.size = sim::kA5, .areas = {area}};
    for (int row = 1; row < area.rows; ++row) {
        design.shapes.push_back(
            {{area.origin.x, area.PatchRect(row, 0).y - area.gap.height, area.Outline().width, area.gap.height}});
    }
    return design;
}

/// A strip on a target for strip readers: a spacer between every two patches, black, grey and pale in turn.
sim::SheetDesign WithTonedSpacers(const sim::AreaDesign& strip) {
    const std::array<sim::Ink, 3> tones = {sim::kBlackInk, sim::Ink{128, 128, 128}, sim::Ink{220, 220, 220}};
    const bool isRow = strip.rows == 1;
    sim::SheetDesign design = {.size = sim::kA5, .areas = {strip}};
    for (int i = 0; i + 1 < strip.PatchCount(); ++i) {
        const cv::Rect2d patch = strip.PatchRect(isRow ? 0 : i, isRow ? i : 0);
        const cv::Rect2d spacer = isRow ? cv::Rect2d(patch.br().x, patch.y, strip.gap.width, patch.height)
                                        : cv::Rect2d(patch.x, patch.br().y, patch.width, strip.gap.height);
        design.shapes.push_back({spacer, tones[i % tones.size()]});
    }
    return design;
}

std::vector<Layout> Layouts() {
    const sim::AreaDesign strong = {
        .origin = {20, 30}, .rows = 9, .cols = 7, .patchSize = {9, 9}, .palette = sim::Palette::Strong};
    sim::AreaDesign gapped = strong;
    gapped.gap = {1.2, 1.2};
    // Some 13 grey levels darker than the paper: a patch, though a whole outer row of them would be taken for paper.
    sim::AreaDesign endsInATint = strong;
    cv::RNG random(1);
    endsInATint.inks = sim::ChooseInks(sim::Palette::Strong, strong.PatchCount(), random);
    endsInATint.inks.back() = {240, 240, 240};
    // Only three or four grey levels darker than the paper, and yet no empty place: those show the paper's own level.
    sim::AreaDesign faintTintBeforeAnEmptyEnd = endsInATint;
    faintTintBeforeAnEmptyEnd.missingInLastRow = 3;
    faintTintBeforeAnEmptyEnd.inks[faintTintBeforeAnEmptyEnd.PatchCount() - 1] = {251, 252, 246};
    const sim::AreaDesign isisWithShortLastRow = {.origin = {24, 40},
                                                  .rows = 8,
                                                  .cols = 10,
                                                  .patchSize = {8, 8},
                                                  .missingInLastRow = 4,
                                                  .palette = sim::Palette::Strong,
                                                  .isisBar = sim::IsisBar::Top};
    sim::AreaDesign isisBarBelow = isisWithShortLastRow;
    isisBarBelow.isisBar = sim::IsisBar::Bottom;
    isisBarBelow.patchSize = {11, 11};
    isisBarBelow.rows = 6;
    isisBarBelow.cols = 8;
    sim::AreaDesign shortLastRow = {.origin = {20, 30},
                                    .rows = 8,
                                    .cols = 8,
                                    .patchSize = {15, 15},
                                    .gap = {3, 3},
                                    .missingInLastRow = 5,
                                    .palette = sim::Palette::Strong};
    sim::AreaDesign full = shortLastRow;
    full.missingInLastRow = 0;
    // As many targets do, it begins with a patch of bare paper, which looks just like an empty place.
    sim::AreaDesign beginsWithPaper = shortLastRow;
    beginsWithPaper.inks = sim::ChooseInks(sim::Palette::Strong, shortLastRow.PatchCount(), random);
    beginsWithPaper.inks.front() = sim::kNoInk;
    // Fed turned, the patch of bare paper at the end of the last full row lies at the near end of the first column,
    // just below the empty places of the short row, and looks like one more of them.
    sim::AreaDesign paperAboveTheEmptyPlaces = shortLastRow;
    paperAboveTheEmptyPlaces.inks = sim::ChooseInks(sim::Palette::Strong, shortLastRow.PatchCount(), random);
    paperAboveTheEmptyPlaces.inks[(shortLastRow.rows - 1) * shortLastRow.cols - 1] = sim::kNoInk;
    // Over three times as tall as it is wide, and so shaped like a strip, though twelve columns wide.
    const sim::AreaDesign tall = {.origin = {20, 30},
                                  .rows = 27,
                                  .cols = 12,
                                  .patchSize = {6, 9},
                                  .palette = sim::Palette::Strong,
                                  .hasLabels = true};
    // Its first two patches are of nearly one ink, and so are the next two, one and four grey levels apart under a
    // noise of 4.5: each pair looks like one patch twice as long.
    const sim::AreaDesign inkedInPairs = {
        .origin = {50, 60},
        .rows = 6,
        .cols = 1,
        .patchSize = {13.8, 13.6},
        .inks = {{178, 178, 178}, {177, 177, 177}, {65, 65, 65}, {69, 69, 69}, {91, 91, 91}, {144, 144, 144}}};
    // A spacer lies only between two patches: beyond the last one of a strip lies a patch, however like the paper.
    sim::AreaDesign endsInPaperWhite = {.origin = {40, 30},
                                        .rows = 10,
                                        .cols = 1,
                                        .patchSize = {9, 7.8},
                                        .gap = {0, 2.3},
                                        .palette = sim::Palette::Strong};
    endsInPaperWhite.inks = sim::ChooseInks(sim::Palette::Strong, endsInPaperWhite.PatchCount(), random);
    endsInPaperWhite.inks.back() = sim::kNoInk;
    sim::AreaDesign beginsWithPaperWhite = {.origin = {18, 40},
                                            .rows = 1,
                                            .cols = 6,
                                            .patchSize = {13, 13},
                                            .gap = {2, 0},
                                            .palette = sim::Palette::Strong};
    beginsWithPaperWhite.inks = sim::ChooseInks(sim::Palette::Strong, beginsWithPaperWhite.PatchCount(), random);
    beginsWithPaperWhite.inks.front() = sim::kNoInk;
    return {
        {"StripWithTonedSpacersEndingInPaperWhite", WithTonedSpacers(endsInPaperWhite), {.skew = 0.8}},
        {"StripWithTonedSpacersBeginningWithPaperWhite", WithTonedSpacers(beginsWithPaperWhite), {.skew = -0.6}},
        // Spacers over a quarter of a patch wide: wider than a gap may be beside such patches.
        {"StripWithTonedSpacers",
         WithTonedSpacers({.origin = {18, 40},
                           .rows = 1,
                           .cols = 10,
                           .patchSize = {7.4, 7.4},
                           .gap = {2.1, 0},
                           .palette = sim::Palette::Strong}),
         {.skew = 0.6}},
        {"UprightStripWithTonedSpacers",
         WithTonedSpacers({.origin = {40, 30},
                           .rows = 10,
                           .cols = 1,
                           .patchSize = {9, 7.8},
                           .gap = {0, 2.3},
                           .palette = sim::Palette::Strong}),
         {.skew = -1.2}},
        {"ShortLastColumn", {.size = sim::kA5, .areas = WithShortLastColumn(strong, 3)}, {.skew = 0.8}},
        {"GappedShortLastColumn", {.size = sim::kA5, .areas = WithShortLastColumn(gapped, 7)}, {.skew = -1}},
        {"BlackBarsBetweenRows",
         WithBarsBetweenRows({.origin = {20, 30}, .rows = 10, .cols = 8, .patchSize = {9, 9}, .gap = {0, 1}}),
         {.skew = 0.6}},
        {"LastPatchALightTint", {.size = sim::kA5, .areas = {endsInATint}}, {.skew = 0.5}},
        {"FaintTintBeforeTheEmptyEndOfAShortLastRow",
         {.size = sim::kA5, .areas = {faintTintBeforeAnEmptyEnd}},
         {.skew = -0.5}},
        {"IsisChartWithShortLastRow", {.size = sim::kA5, .areas = {isisWithShortLastRow}}, {.skew = 1}},
        {"IsisChartWithShortLastRowBesideItsBar", {.size = sim::kA5, .areas = {isisBarBelow}}, {.skew = -1}},
        // The empty places lie at the start of the first row or column.
        {"ShortLastRowFedTurned", {.areas = {shortLastRow}}, {.skew = 0.5, .quarterTurns = 2}},
        {"ShortLastRowOfA6mmGridFedTurned",
         {.size = sim::kA5,
          .areas = {{.origin = {20, 30}, .rows = 14, .cols = 12, .patchSize = {6, 6}, .missingInLastRow = 4}}},
         {.skew = 0.5, .quarterTurns = 2}},
        {"ShortLastColumnFedTurned", {.areas = WithShortLastColumn(full, 3)}, {.skew = -0.5, .quarterTurns = 2}},
        {"PaperWhitePatchAboveTheEmptyPlacesFedTurned",
         {.areas = {paperAboveTheEmptyPlaces}},
         {.skew = 0.5, .quarterTurns = 2}},
        {"ShortLastRowAndAPaperWhiteFirstPatch", {.areas = {beginsWithPaper}}, {.skew = -0.4}},
        {"TallChartBelowCropMarks", WithCropMarksAbove(tall, 9), {.skew = -0.3}},
        {"TwoWideRowsSideBySide", TwoWideStrips(Axis::X), {.skew = 0.5}},
        {"TwoWideColumnsSideBySide", TwoWideStrips(Axis::Y), {.skew = -0.5}},
        {"StripOfPatchesInkedInPairs",
         {.size = sim::kA5, .paperLevel = 209, .areas = {inkedInPairs}},
         {.skew = -1},
         {.noise = 4.5}},
    };
}

class AwkwardLayout : public testing::TestWithParam<Layout> {
protected:
    ScratchDirectory directory_;
    std::unique_ptr<PatchPosExtractor> extractor_ = CreatePatchPosExtractor(0);
};

void PrintTo(const Layout& layout, std::ostream* stream) { *stream << layout.name; }

}  // namespace

TEST_P(AwkwardLayout, IsReadPatchForPatch) {
    const sim::Scanner scanner(GetParam().design, GetParam().placement, GetParam().flaws);
    ASSERT_EQ(extractor_->SetCisWholeImage(scanner.Scan()), AlgoResult::SUCCESS);
    ASSERT_EQ(extractor_->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
    EXPECT_TRUE(MatchesTruth(extractor_->WholePatchLists(), scanner));
}

INSTANTIATE_TEST_SUITE_P(, AwkwardLayout, testing::ValuesIn(Layouts()),
                         [](const testing::TestParamInfo<Layout>& info) { return info.param.name; });

namespace {

/// Butted patches whose row letters almost touch the first column: the letters' stems line up a little before the
/// column's left edge, as one more boundary.
std::vector<Layout> RowLabelsTouchingTheFirstColumn() {
    const auto labelled = [](double patch, double labelDistance) {
        const sim::AreaDesign area = {.origin = {24, 30},
                                      .rows = 12,
                                      .cols = 14,
                                      .patchSize = {patch, patch},
                                      .hasLabels = true,
                                      .labelDistance = labelDistance};
        return sim::SheetDesign{.size = sim::kA5, .areas = {area}};
    };
    return {
        {"Patches6mmLabels018mmAway", labelled(6.05, 0.18), {}},
        {"Patches6mmLabels01mmAway", labelled(6, 0.1), {.skew = 1}},
        {"Patches7mmLabels018mmAway", labelled(7, 0.18), {.skew = 1}},
    };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(RowLabelsTouching, AwkwardLayout, testing::ValuesIn(RowLabelsTouchingTheFirstColumn()),
                         [](const testing::TestParamInfo<Layout>& info) { return info.param.name; });

namespace {

/// A 6 mm grid whose last row ends in four empty places, on a paper with a grain both fine and coarse.
struct GrainedPaper {
    const char* name;
    double gap;         ///< Between the patches, in millimetres.
    double coarseness;  ///< Of the coarse grain: its scale, in millimetres.
    double noise;
    uint32_t seed;
};

/// `scan` darkened and lightened by a smooth texture of `coarseness` mm, whose standard deviation is `deviation` grey
/// levels on bare paper.
cv::Mat WithCoarseGrain(const cv::Mat& scan, double coarseness, double deviation, uint32_t seed) {
    constexpr double kPixelsPerMm = 300 / 25.4;
    constexpr double kPaperLevel = 212;
    cv::Mat1f grain(scan.size());
    cv::RNG(seed).fill(grain, cv::RNG::NORMAL, 0, 1);
    cv::GaussianBlur(grain, grain, {}, coarseness * kPixelsPerMm);
    cv::Scalar mean;
    cv::Scalar spread;
    cv::meanStdDev(grain, mean, spread);
    grain = grain * (deviation / kPaperLevel / spread[0]) + 1;
    cv::Mat1f levels;
    scan.convertTo(levels, CV_32F);
    cv::Mat textured;
    cv::Mat1f(levels.mul(grain)).convertTo(textured, CV_8U);
    return textured;
}

class EmptyPlacesOnGrainedPaper : public testing::TestWithParam<GrainedPaper> {
protected:
    ScratchDirectory directory_;
    std::unique_ptr<PatchPosExtractor> extractor_ = CreatePatchPosExtractor(0);
};

void PrintTo(const GrainedPaper& paper, std::ostream* stream) { *stream << paper.name; }

}  // namespace

// Each of these sheets once kept three or all of its four empty places as patches.
TEST_P(EmptyPlacesOnGrainedPaper, AreLeftOut) {
    constexpr double kCoarseDeviation = 3;  // grey levels
    const GrainedPaper& paper = GetParam();
    const sim::AreaDesign grid = {.origin = {20, 30},
                                  .rows = 14,
                                  .cols = 20,
                                  .patchSize = {6, 6},
                                  .gap = {paper.gap, paper.gap},
                                  .missingInLastRow = 4};
    const sim::Scanner scanner({.paperGrain = 2.5, .areas = {grid}, .seed = paper.seed},
                               {.skew = -0.6 + 0.3 * paper.seed}, {.noise = paper.noise, .seed = paper.seed});
    const cv::Mat scan = WithCoarseGrain(scanner.Scan(), paper.coarseness, kCoarseDeviation, paper.seed);
    ASSERT_EQ(extractor_->SetCisWholeImage(scan), AlgoResult::SUCCESS);
    ASSERT_EQ(extractor_->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
    EXPECT_TRUE(MatchesTruth(extractor_->WholePatchLists(), scanner));
}

INSTANTIATE_TEST_SUITE_P(
    , EmptyPlacesOnGrainedPaper,
    testing::Values(GrainedPaper{"Butted1mmGrain", 0, 1, 2.5, 2}, GrainedPaper{"Butted2mmGrain", 0, 2, 1, 2},
                    GrainedPaper{"Butted2mmGrainNoisy", 0, 2, 4, 2}, GrainedPaper{"Butted3mmGrain", 0, 3.5, 2.5, 2},
                    GrainedPaper{"Gapped1mmGrain", 1, 1, 4, 2}, GrainedPaper{"Gapped2mmGrain", 1, 2, 2.5, 1},
                    GrainedPaper{"Gapped3mmGrain", 1, 3.5, 2.5, 2}, GrainedPaper{"Gapped5mmGrain", 1, 5, 4, 3}),
    [](const testing::TestParamInfo<GrainedPaper>& info) { return info.param.name; });

// Fed turned, two empty places and the patch of bare paper beside them make one corner of three paper cells, whether
// the short line is a row or a column. That patch may go with them; no empty place may stay as a patch.
TEST(ShortEndBesideAPaperWhitePatch, LeavesNoPatchOnBarePaper) {
    const sim::AreaDesign grid = {.origin = {20, 30},
                                  .rows = 8,
                                  .cols = 8,
                                  .patchSize = {15, 15},
                                  .gap = {3, 3},
                                  .palette = sim::Palette::Strong};
    for (const bool isColumn : {false, true}) {
        for (const int missing : {2, 3}) {
            SCOPED_TRACE(testing::Message()
                         << missing << " empty places in the last " << (isColumn ? "column" : "row"));
            cv::RNG random(1);
            std::vector<sim::AreaDesign> areas;
            if (isColumn) {
                areas = WithShortLastColumn(grid, grid.rows - missing);
                for (sim::AreaDesign& area : areas)
                    area.inks = sim::ChooseInks(sim::Palette::Strong, area.PatchCount(), random);
                areas.front().inks.back() = sim::kNoInk;  // beside the column's first empty place
            } else {
                sim::AreaDesign area = grid;
                area.missingInLastRow = missing;
                area.inks = sim::ChooseInks(sim::Palette::Strong, area.PatchCount(), random);
                area.inks[(area.rows - 1) * area.cols - 1] = sim::kNoInk;  // above the row's first empty place
                areas = {area};
            }
            const sim::Scanner scanner({.areas = areas}, {.skew = 0.5, .quarterTurns = 2});
            const ScratchDirectory directory;
            const auto extractor = CreatePatchPosExtractor(0);
            ASSERT_EQ(extractor->SetCisWholeImage(scanner.Scan()), AlgoResult::SUCCESS);
            ASSERT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
            const auto lists = extractor->WholePatchLists();
            ASSERT_EQ(lists.size(), 1U);
            const TruthComparison truth = CompareWithTruth(lists, scanner);
            EXPECT_EQ(truth.invented, 0) << truth;
            EXPECT_EQ(truth.misnumbered, 0) << truth;
            EXPECT_LE(truth.missed, 1) << truth;
            EXPECT_NE(lists.front().confidenceFlags & ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED, 0U);
        }
    }
}

namespace {

/// A strip of 12 mm patches along `axis`, butted, `count` of them from `origin`.
sim::AreaDesign ButtedStrip(Axis axis, int count, const cv::Point2d& origin) {
    const bool isRow = axis == Axis::X;
    return {.origin = origin,
            .rows = isRow ? 1 : count,
            .cols = isRow ? count : 1,
            .patchSize = {12, 12},
            .palette = sim::Palette::Strong};
}

/// `strip` with a patch of the paper's own white at its first (`first` true) or last place.
sim::AreaDesign WithPaperWhiteAt(sim::AreaDesign strip, bool first) {
    cv::RNG random(1);
    strip.inks = sim::ChooseInks(strip.palette, strip.PatchCount(), random);
    (first ? strip.inks.front() : strip.inks.back()) = sim::kNoInk;
    return strip;
}

/// `strip` between two black bars 4 mm long along it, 4 mm beyond its ends.
sim::SheetDesign BetweenBars(const sim::AreaDesign& strip) {
    constexpr double kDistance = 4;
    constexpr double kLength = 4;
    const bool isRow = strip.rows == 1;
    const cv::Rect2d outline = strip.Outline();
    const cv::Point2d along = isRow ? cv::Point2d(1, 0) : cv::Point2d(0, 1);
    const cv::Size2d bar = isRow ? cv::Size2d(kLength, outline.height) : cv::Size2d(outline.width, kLength);
    const cv::Point2d before = outline.tl() - along * (kDistance + kLength);
    const cv::Point2d after = outline.tl() + along * ((isRow ? outline.width : outline.height) + kDistance);
    return {.size = sim::kA5, .areas = {strip}, .shapes = {{{before, bar}}, {{after, bar}}}};
}

struct StripEnds {
    const char* name;
    sim::SheetDesign design;
    bool isWarned;
};

}  // namespace

// Beyond an end of a strip that no spacers part, a patch of the paper's own white cannot be told from the paper, and
// the strip may begin or end a patch further out than it is read: the list warns of it wherever a pitch's room of bare
// paper lies beyond an end. Where both ends meet print, or run to less than a pitch from the paper's edges, no patch
// can stand beyond them, and the list is not warned.
TEST(ButtedStripEnds, WarnOfAPatchOfPaperWhiteWhereOneMayStandUnseen) {
    // An A5 sheet is 148 mm wide: eleven patches from 8 mm leave 8 mm of paper beyond either end.
    const sim::AreaDesign acrossThePaper = ButtedStrip(Axis::X, 11, {8, 60});
    // Its row letter stands 4 mm before its first patch, and its last ends 8 mm before the paper's edge.
    sim::AreaDesign labelledToTheEdge = ButtedStrip(Axis::X, 8, {44, 60});
    labelledToTheEdge.hasLabels = true;
    for (const auto& [name, design, isWarned] : {
             StripEnds{"RowBeginningWithPaperWhite",
                       {.size = sim::kA5, .areas = {WithPaperWhiteAt(ButtedStrip(Axis::X, 8, {30, 60}), true)}},
                       true},
             StripEnds{"ColumnEndingInPaperWhite",
                       {.size = sim::kA5, .areas = {WithPaperWhiteAt(ButtedStrip(Axis::Y, 8, {60, 40}), false)}},
                       true},
             StripEnds{"RowBetweenBars", BetweenBars(ButtedStrip(Axis::X, 8, {30, 60})), false},
             StripEnds{"ColumnBetweenBars", BetweenBars(ButtedStrip(Axis::Y, 8, {60, 40})), false},
             StripEnds{"RowAcrossThePaper", {.size = sim::kA5, .areas = {acrossThePaper}}, false},
             StripEnds{"RowFromItsLabelToThePaperEdge", {.size = sim::kA5, .areas = {labelledToTheEdge}}, false},
         }) {
        SCOPED_TRACE(name);
        const sim::Scanner scanner(design, {.skew = 0.4});
        const ScratchDirectory directory;
        const auto extractor = CreatePatchPosExtractor(0);
        ASSERT_EQ(extractor->SetCisWholeImage(scanner.Scan()), AlgoResult::SUCCESS);
        ASSERT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
        const auto lists = extractor->WholePatchLists();
        ASSERT_EQ(lists.size(), 1U);
        if (!isWarned) {
            EXPECT_TRUE(MatchesTruth(lists, scanner));
        }
        EXPECT_EQ((lists.front().confidenceFlags & ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED) != 0, isWarned);
    }
}
