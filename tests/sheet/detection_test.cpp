// From the scan of a drawn sheet to its patches, through the facade.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "patchposextractor.h"
#include "simulator/sheet/samplesheets.h"
#include "support/filesizelimit.h"
#include "support/recognitiontruth.h"
#include "support/scratchdirectory.h"

namespace {

using sim::IsisBar;
using sim::Palette;
using sim::Spacers;

struct SheetCase {
    const char* name;
    sim::SheetDesign design;
    sim::Placement placement = {};
    sim::SensorFlaws flaws = {};
    std::optional<ChartMatrix> matrix = std::nullopt;
};

sim::SheetDesign OnA5(std::vector<sim::AreaDesign> areas) {
    return {.size = sim::kA5, .areas = std::move(areas), .caption = "Target 1 of 1", .hasCropMarks = true};
}

/// Two areas side by side and a third below, each of another pitch.
sim::SheetDesign ThreeAreas() {
    return OnA5({{.origin = {15, 25}, .rows = 8, .cols = 7, .patchSize = {7, 7}},
                 {.origin = {80, 25}, .rows = 5, .cols = 5, .patchSize = {10, 10}, .gap = {1, 1}},
                 {.origin = {20, 105}, .rows = 4, .cols = 8, .patchSize = {13, 15}}});
}

/// Patches of 4.9 mm in a black grid, the first and the last of each row near-black: the grid's outer bars lose their
/// edges on those patches and show only their far edges.
sim::SheetDesign SmallPatchesInABlackGrid() {
    sim::AreaDesign area = {.origin = {20, 30},
                            .rows = 8,
                            .cols = 12,
                            .patchSize = {4.9, 4.9},
                            .gap = {0.67, 0.67},
                            .spacers = Spacers::Grid};
    cv::RNG random(1);
    area.inks = sim::ChooseInks(Palette::Strong, area.PatchCount(), random);
    constexpr sim::Ink kNearBlack{20, 20, 20};
    for (int row = 0; row < area.rows; ++row) {
        area.inks[row * area.cols] = area.inks[(row + 1) * area.cols - 1] = kNearBlack;
    }
    return OnA5({area});
}

std::vector<SheetCase> StandardCharts() {
    return {
        {"Butted6mm", OnA5({{.rows = 22, .cols = 18, .patchSize = {6, 6}, .hasLabels = true}}), {.skew = 3}},
        {"Butted30mm", OnA5({{.origin = {14, 25}, .rows = 4, .cols = 4, .patchSize = {30, 30}}}), {.skew = -3}},
        {"Gapped6mm",
         OnA5({{.rows = 19, .cols = 15, .patchSize = {6, 6}, .gap = {1, 1}, .hasLabels = true}}),
         {.position = 0.1, .skew = -2}},
        {"Gapped30mm",
         OnA5({{.origin = {11, 25}, .rows = 4, .cols = 4, .patchSize = {30, 30}, .gap = {1.6, 1.6}}}),
         {.position = 0.9, .skew = 1}},
        // Gaps as wide as a chart's gaps may be, which the rows and columns must not be parted at.
        {"GappedBy2mm",
         OnA5({{.origin = {15, 30}, .rows = 5, .cols = 6, .patchSize = {16, 16}, .gap = {1.95, 1.95}}}),
         {.skew = 0.7}},
        {"OblongWithShortLastRow", OnA5({{.rows = 9, .cols = 12, .patchSize = {8, 14}, .missingInLastRow = 5}})},
        {"ColouredSpacers",
         OnA5({{.rows = 13, .cols = 12, .patchSize = {8, 10}, .gap = {1, 0}, .spacers = Spacers::BetweenColumns}}),
         {.skew = 0.7}},
        {"BlackGrid",
         OnA5({{.rows = 12, .cols = 10, .patchSize = {10, 10}, .gap = {0.8, 0.8}, .spacers = Spacers::Grid}}),
         {.skew = -1.2}},
        {"SmallPatchesInABlackGrid", SmallPatchesInABlackGrid(), {.skew = 0.8}},
        {"PaleTints", OnA5({{.rows = 12, .cols = 11, .patchSize = {10, 10}, .palette = Palette::Pale}}), {.skew = 0.4}},
        {"ThreeAreas", ThreeAreas(), {.skew = 2}},
        // Gaps narrower than the edge filter's reach, whose two edges must not run into one line down the middle.
        {"NarrowGaps",
         OnA5({{.origin = {22, 40}, .rows = 12, .cols = 14, .patchSize = {8, 8}, .gap = {0.7, 0.7}}}),
         {.skew = 0.4}},
        // Four times as long as they are high or wide, and yet rows and columns of one chart, not strips side by side.
        {"GappedInThreeRows",
         OnA5({{.origin = {12, 50}, .rows = 3, .cols = 11, .patchSize = {10, 10}, .gap = {1, 1}}}),
         {.skew = -1}},
        {"GappedInTwoColumns",
         OnA5({{.origin = {60, 30}, .rows = 14, .cols = 2, .patchSize = {9, 9}, .gap = {1.2, 1.2}}}),
         {.skew = 1.5}},
        // So small a chart shows no skew below a quarter of a degree; its fitted lines make up for that.
        {"SkewTooSlightToMeasure", {.size = sim::kA6, .areas = {{.rows = 9, .cols = 8}}}, {.skew = -0.2}},
        {"A4ThroughAFlawedSensor",
         sim::A4Target(),
         {.skew = -1.5, .stretch = 1.01},
         {.noise = 2.5, .unevenGain = 0.04, .dustStreaks = 3, .deadLines = 2}},
        {"A3Of1900Patches",
         {.size = sim::kA3, .areas = {{.rows = 50, .cols = 38, .patchSize = {7, 7}, .hasLabels = true}}},
         {.skew = 0.6}},
    };
}

/// Three strips that paper-white patches cut into pieces, each at another place.
sim::SheetDesign ThreeStrips(sim::AreaDesign strip, const cv::Point2d& step) {
    std::vector<sim::AreaDesign> strips;
    cv::RNG random(1);
    for (const int firstWhite : {1, 4, 7}) {
        strip.inks = sim::ChooseInks(Palette::Strong, strip.PatchCount(), random);
        strip.inks[firstWhite] = strip.inks[firstWhite + 1] = sim::kNoInk;
        strips.push_back(strip);
        strip.origin += step;
    }
    return OnA5(strips);
}

std::vector<SheetCase> StripsAndIsolatedPatches() {
    return {
        {"HorizontalStrips", ThreeStrips({.rows = 1, .cols = 11, .patchSize = {10, 12}}, {0, 30}), {.skew = 3}},
        {"VerticalStrips", ThreeStrips({.rows = 16, .cols = 1}, {30, 0}), {.position = 1, .skew = -3}},
        {"HorizontalStripsWithSpacers",
         ThreeStrips({.rows = 1, .cols = 12, .gap = {1, 0}, .spacers = Spacers::BetweenColumns}, {0, 20}),
         {.position = 1, .skew = -1}},
        {"VerticalStripsWithSpacers",
         ThreeStrips({.rows = 12, .cols = 1, .patchSize = {12, 10}, .gap = {0, 1}, .spacers = Spacers::BetweenRows},
                     {35, 0}),
         {.skew = 2}},
        // On a grey paper, which the backdrop and the image's margins outnumber: only the paper tells ink from paper.
        {"StripsOfTwoPitchesOnGreyPaper",
         {.size = sim::kA5,
          .paperLevel = 200,
          .areas = {{.origin = {18, 35},
                     .rows = 1,
                     .cols = 9,
                     .patchSize = {10, 10},
                     .gap = {1.2, 1.2},
                     .palette = Palette::Strong},
                    {.origin = {18, 46.2},
                     .rows = 1,
                     .cols = 7,
                     .patchSize = {13, 10},
                     .gap = {1.2, 1.2},
                     .palette = Palette::Strong}},
          .caption = "Target 1 of 1",
          .hasCropMarks = true}},
        // Without crop marks: within 30 mm they count as hooks, and draw the chart out to the paper's edge.
        {"Isolated15mm",
         {.size = sim::kA5,
          .areas = {{.rows = 7,
                     .cols = 6,
                     .patchSize = {15, 15},
                     .gap = {2.5, 2.5},
                     .palette = Palette::Strong,  // a paper-white last patch would look like a short last row
                     .hasLabels = true}},
          .caption = "Target 1 of 1"},
         {.skew = -3}},
        {"Isolated25mm", OnA5({{.rows = 4, .cols = 4, .patchSize = {25, 25}, .gap = {4, 4}}}), {.skew = 2}},
    };
}

std::vector<SheetCase> IsisCharts() {
    const sim::AreaDesign barAtTop = {
        .origin = {24, 40}, .rows = 15, .cols = 14, .patchSize = {7, 8}, .isisBar = IsisBar::Top};
    const sim::AreaDesign barAtBottom = {
        .origin = {24, 25}, .rows = 20, .cols = 16, .patchSize = {6, 6}, .isisBar = IsisBar::Bottom};

    // Only the markers tell of a last row that is all paper, and only the bar of such a column.
    sim::AreaDesign whiteRim = barAtTop;
    cv::RNG random(1);
    whiteRim.inks = sim::ChooseInks(Palette::Strong, whiteRim.PatchCount(), random);
    for (int i = 0; i < whiteRim.PatchCount(); ++i) {
        if (i % whiteRim.cols == 0 || i / whiteRim.cols == whiteRim.rows - 1) whiteRim.inks[i] = sim::kNoInk;
    }

    sim::AreaDesign atTheEdge = barAtTop;
    atTheEdge.origin.x = 9;

    sim::SheetDesign framed = OnA5({barAtTop});
    framed.shapes = {{{8, 18, 132, 1.5}}, {{8, 168, 132, 1.5}}, {{8, 18, 1.5, 151.5}}, {{138.5, 18, 1.5, 151.5}}};

    return {
        {"BarAtTheTop", OnA5({barAtTop}), {.skew = 3}},
        {"BarAtTheBottom", OnA5({barAtBottom}), {.skew = -3}},
        {"WhiteRim", OnA5({whiteRim}), {.skew = 1}},
        {"Framed", framed, {.skew = -1}},
        {"MatrixWithBarAtTheTop", OnA5({whiteRim}), {.skew = -2}, {}, ChartMatrix{14, 15}},
        {"MatrixWithBarAtTheBottom", OnA5({barAtBottom}), {.skew = 2}, {}, ChartMatrix{16, 20}},
        {"MatrixWithMarkersAtTheSensorsEdge", OnA5({atTheEdge}), {.position = 0}, {}, ChartMatrix{14, 15}},
    };
}

class Detection : public testing::Test {
protected:
    AlgoResult Detect(const sim::Scanner& scanner, const std::optional<ChartMatrix>& matrix = std::nullopt) {
        EXPECT_EQ(extractor_->SetCisWholeImage(scanner.Scan()), AlgoResult::SUCCESS);
        return extractor_->DetectPatchForWholeImage(matrix);
    }

    ScratchDirectory directory_;
    std::unique_ptr<PatchPosExtractor> extractor_ = CreatePatchPosExtractor(0);
};

class DetectionOfSheet : public Detection, public testing::WithParamInterface<SheetCase> {};

void PrintTo(const SheetCase& sheet, std::ostream* stream) { *stream << sheet.name; }

std::string NameOf(const testing::TestParamInfo<SheetCase>& info) { return info.param.name; }

/// Cuts a sequence behind every patch that is marked as the last of its rail.
std::vector<PatchSequence> SplitIntoRails(const PatchSequence& sequence) {
    std::vector<PatchSequence> rails(1);
    for (PatchInfo* patch : sequence) {
        rails.back().push_back(patch);
        if ((patch->flags & kPatchLast) != 0 && patch != sequence.back()) rails.emplace_back();
    }
    return rails;
}

}  // namespace

TEST_P(DetectionOfSheet, FindsEveryPatchAndVisitsItOnce) {
    const SheetCase& sheet = GetParam();
    const sim::Scanner scanner(sheet.design, sheet.placement, sheet.flaws);
    ASSERT_EQ(Detect(scanner, sheet.matrix), AlgoResult::SUCCESS);
    const TruthComparison comparison = CompareWithTruth(extractor_->WholePatchLists(), scanner);
    EXPECT_TRUE(comparison.HasRightLayout()) << comparison;
    EXPECT_LE(comparison.worstError, kCentreTolerance);
    EXPECT_LE(comparison.meanError, kCentreTolerance);

    std::multiset<const PatchInfo*> patches;
    for (const VQ::PatchList& list : extractor_->WholePatchLists()) {
        for (const PatchInfo& patch : list.patches) patches.insert(&patch);
    }
    const PatchSequence& sequence = extractor_->Sequence();
    EXPECT_TRUE(std::multiset<const PatchInfo*>(sequence.begin(), sequence.end()) == patches);
}

INSTANTIATE_TEST_SUITE_P(Standard, DetectionOfSheet, testing::ValuesIn(StandardCharts()), NameOf);
INSTANTIATE_TEST_SUITE_P(Apart, DetectionOfSheet, testing::ValuesIn(StripsAndIsolatedPatches()), NameOf);
INSTANTIATE_TEST_SUITE_P(Isis, DetectionOfSheet, testing::ValuesIn(IsisCharts()), NameOf);

TEST_F(Detection, PlansASerpentineOverThePatchesThatTheHeadCanReach) {
    // The last row lies in the 33 mm at the end of the sheet that the head cannot reach.
    const sim::Scanner scanner(OnA5({{.origin = {14, 60}, .rows = 13, .cols = 12, .patchSize = {10, 10}}}),
                               {.skew = 1});
    ASSERT_EQ(Detect(scanner), AlgoResult::SUCCESS);
    const std::vector<PatchSequence> rails = SplitIntoRails(extractor_->Sequence());
    ASSERT_EQ(rails.size(), 12U);

    int calibrations = 0;
    for (int row = 0; row < std::ssize(rails); ++row) {
        const bool isRightward = row % 2 == 0;
        ASSERT_EQ(rails[row].size(), 12U);
        EXPECT_NE(rails[row].front()->flags & kPatchFirst, 0);
        for (int step = 0; step < 12; ++step) {
            const PatchInfo& patch = *rails[row][step];
            EXPECT_EQ(cv::Point(patch.col, patch.row), cv::Point(isRightward ? step : 11 - step, row));
            EXPECT_NE(patch.flags & (isRightward ? kPatchRightward : kPatchLeftward), 0);
            if ((patch.flags & kPatchCalibrate) == 0) continue;
            EXPECT_EQ(patch.col, 0);
            ++calibrations;
        }
    }
    // The head travels 120 mm a rail and some 100 mm to the first, and calibrates at the left once it has done 500 mm.
    EXPECT_EQ(calibrations, 3);
}

TEST_F(Detection, RefusesAMatrixWithoutABar) {
    EXPECT_EQ(Detect(sim::Scanner(OnA5({{}})), ChartMatrix{10, 10}), AlgoResult::ISIS_BAR_NOT_DETECTED);
    EXPECT_TRUE(extractor_->WholePatchLists().empty());
}

TEST_F(Detection, FindsNothingOnBlankPaper) {
    EXPECT_EQ(Detect(sim::Scanner(sim::SheetDesign{.size = sim::kA5}, {.skew = 1})), AlgoResult::DETECT_NO_DATA);
    EXPECT_TRUE(extractor_->WholePatchLists().empty());
}

TEST_F(Detection, FindsNothingOnAPageOfText) {
    sim::SheetDesign page = {.size = sim::kA5};
    const std::string words = "The quick brown fox jumps over the lazy dog, and five boxing wizards jump quickly. ";
    for (int line = 0; line < 28; ++line)
        page.texts.push_back({{15, 25 + 5.0 * line}, (words + words).substr(line * 7 % words.size(), 52)});
    EXPECT_EQ(Detect(sim::Scanner(page, {.skew = -1})), AlgoResult::DETECT_NO_DATA);
    EXPECT_TRUE(extractor_->WholePatchLists().empty());
}

// The raw image's file only spares memory; the image stays where it was when the file cannot be written.
TEST_F(Detection, ReadsASheetWhoseRawImageCannotBeParkedInAFile) {
    const sim::Scanner scanner(ThreeAreas(), {.skew = 2});
    const cv::Mat scan = scanner.Scan();
    {
        const FileSizeLimit limit;
        ASSERT_EQ(extractor_->SetCisWholeImage(scan.clone()), AlgoResult::SUCCESS);  // repaired in place
        ASSERT_EQ(extractor_->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
    }
    const TruthComparison comparison = CompareWithTruth(extractor_->WholePatchLists(), scanner);
    EXPECT_TRUE(comparison.HasRightLayout()) << comparison;
    EXPECT_LE(comparison.worstError, kCentreTolerance);
    EXPECT_EQ(cv::norm(extractor_->GetRawImage(), scan, cv::NORM_INF), 0);
}

// Noisy scans: the paper's edges are sought through a slit along them.

// From a noise of 5 levels the backing makes steps of its own beside the paper, and a side of the paper may go unseen.
// Were the paper taken to reach the sensor's edge there, the bare paper would be read as a chart, with patches on it.
TEST_F(Detection, ReadsAChartThroughTheNoiseOfAWornSensor) {
    const sim::SheetDesign design = {
        .size = sim::kA5, .areas = {{.origin = {25, 40}, .rows = 6, .cols = 8, .patchSize = {10, 10}, .gap = {1, 1}}}};
    for (const double position : {0.5, 0.9}) {
        for (const double noise : {3.5, 4.0, 4.5, 5.0, 5.5}) {
            SCOPED_TRACE(testing::Message() << "position " << position << ", noise " << noise);
            const sim::Scanner scanner(design, {.position = position, .skew = 1}, {.noise = noise});
            extractor_ = CreatePatchPosExtractor(0);
            ASSERT_EQ(Detect(scanner), AlgoResult::SUCCESS);
            EXPECT_TRUE(MatchesTruth(extractor_->WholePatchLists(), scanner));
        }
    }
}
