/*
 * Checks the findings on a recognised chart in three ways. Some tests scan a simulated sheet,
 * detect its patches and compare them with a chart definition derived from the same design, which
 * is then altered so that a known flag must appear. Others call the regularity check on hand-made
 * lists. The last group paints small images and matches them with reference levels, to find each
 * area and the rotation of the sheet. Detection has to come before evaluation, because the
 * extractor judges the patch lists that it holds, whether detected or put there by
 * ReplacePatchLists.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "patchposextractor.h"
#include "sheet/confidence.h"
#include "simulator/sheet/scanner.h"
#include "support/patchgrid.h"
#include "support/scratchdirectory.h"

namespace {

// Lengths become whole hundredths of a millimetre, so a 10 mm patch is stored as 1000. The area
// count serves as the next free index while it grows, which keeps the definition's areas in the
// order of the design.
ZR5_ChartCoordinate DefinitionOf(const std::vector<sim::AreaDesign>& areas) {
    const auto units = [](double mm) { return static_cast<uint32_t>(std::lround(mm * 100)); };
    ZR5_ChartCoordinate definition{};
    for (const sim::AreaDesign& area : areas) {
        const uint32_t i = definition.allAreaCount++;
        definition.areaLayout[i].rows = area.rows;
        definition.areaLayout[i].columns = area.cols;
        definition.areaCoordinate[i] = {units(area.origin.x),        units(area.origin.y),
                                        units(area.patchSize.width), units(area.patchSize.height),
                                        units(area.Pitch().width),   units(area.Pitch().height)};
    }
    return definition;
}

// Gives one grid per area in the design's order, even for an area without patches. Within a grid
// the levels stand in the order in which the sheet lists its patches, on a scale where 255 belongs
// to a brightness of 1.
std::vector<DensityGrid> DensitiesOf(const sim::PrintedSheet& sheet) {
    std::vector<DensityGrid> grids(sheet.Design().areas.size());
    for (const sim::Patch& patch : sheet.Patches()) grids[patch.area].push_back(255 * sim::Brightness(patch.ink));
    return grids;
}

/// The smaller area comes first, and is recognised last.
const sim::SheetDesign kTwoAreas{
    .size = {140, 150},
    .areas = {{.origin = {40, 38}, .rows = 2, .cols = 5, .patchSize = {10, 10}, .palette = sim::Palette::Strong},
              {.origin = {40, 70}, .rows = 5, .cols = 7, .palette = sim::Palette::Strong}}};

std::unique_ptr<PatchPosExtractor> Detect(const sim::Scanner& scanner) {
    auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
    extractor->SetCisWholeImage(scanner.Scan());
    // EXPECT rather than ASSERT, because an ASSERT can only return from a function without a
    // result.
    EXPECT_EQ(extractor->DetectPatchForWholeImage(), AlgoResult::SUCCESS);
    return extractor;
}

// An area's extent is (count - 1) * pitch + patch size, which explains the odd patch sizes below.
// With a pitch of 615 the seven columns span 6 * 615 + 1900 = 5590 against 5600 printed, so only
// the pitch differs. A patch height of 1860 makes two rows span 2860 against 2000 printed, 30 %
// under. In the case with two deviations the width is 5000 against 3960 and the height 2000
// against 5000, and only the graver finding is expected.
TEST(Confidence, NamesHowASheetDiffersFromItsDefinition) {
    // Declared before the extractor, so that it is destroyed after it.
    const ScratchDirectory directory;
    const auto extractor = Detect(sim::Scanner(kTwoAreas, {.skew = 1}));
    using Definition = ZR5_ChartCoordinate;
    const struct {
        const char* what;
        std::function<void(Definition&)> change;
        ConfidenceFlags flags;
    } cases[] = {
        {"nothing", [](Definition&) {}, 0},
        {"an area less", [](Definition& d) { d.allAreaCount = 1; }, 0x200000},
        {"a column more", [](Definition& d) { d.areaLayout[1].columns = 8; }, 0x400000},
        {"pitch 30 % over", [](Definition& d) { d.areaCoordinate[1] = {0, 0, 1900, 800, 615, 800}; }, 0x4},
        {"pitch 60 % over", [](Definition& d) { d.areaCoordinate[1] = {0, 0, 800, 2000, 800, 500}; }, 0x80000},
        {"area 30 % under", [](Definition& d) { d.areaCoordinate[0].patchHeight = 1860; }, 0x10},
        {"area 26 % over, 60 % under", [](Definition& d) { d.areaCoordinate[0] = {0, 0, 0, 4000, 990, 1000}; },
         0x100000},
        {"no geometry", [](Definition& d) { d.areaCoordinate[0] = {}; }, 0},
    };
    for (const auto& [what, change, expected] : cases) {
        // Each case starts from a fresh definition, so no change leaks into the next one.
        Definition definition = DefinitionOf(kTwoAreas.areas);
        change(definition);
        // Bits set beforehand show that the call overwrites the flags instead of adding to them:
        // the unchanged definition must bring them down to 0.
        ConfidenceFlags flags = 0xFF;
        EXPECT_EQ(extractor->EvaluateConfidence(flags, definition), AlgoResult::SUCCESS);
        EXPECT_EQ(flags, expected) << what;
    }

    // Without a definition there is nothing to compare the sheet with, and an even print yields no
    // flag.
    ConfidenceFlags flags = 0xFF;
    EXPECT_EQ(extractor->EvaluateConfidence(flags), AlgoResult::SUCCESS);
    EXPECT_EQ(flags, 0U);
    extractor->ReplacePatchLists({});
    EXPECT_EQ(extractor->EvaluateConfidence(flags), AlgoResult::THERE_IS_NO_DATA);
    EXPECT_EQ(extractor->EvaluateConfidence(flags, {}), AlgoResult::THERE_IS_NO_DATA);
}

// A caller who looks only at the flags must still learn that nothing was found, even when the call
// reports THERE_IS_NO_DATA. The flags are masked because other findings may accompany the one that
// is required.
TEST(Confidence, NeverPassesADetectionWithoutAPatch) {
    const ScratchDirectory directory;
    const auto extractor = Detect(sim::Scanner(kTwoAreas));
    // A copy, so marking its patches leaves the extractor's own lists alone until they are
    // replaced.
    PatchLists ignored = extractor->WholePatchLists();
    for (VQ::PatchList& list : ignored) {
        for (PatchInfo& patch : list.patches) patch.flags |= kPatchIgnored;
    }
    const PatchLists emptied(2);
    for (const auto& [what, lists] :
         {std::pair{"no list", PatchLists{}}, {"empty lists", emptied}, {"ignored patches", ignored}}) {
        extractor->ReplacePatchLists(lists);
        ConfidenceFlags flags = 0;
        extractor->EvaluateConfidence(flags);
        EXPECT_EQ(flags & ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH, ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH) << what;
        flags = 0;
        extractor->EvaluateConfidence(flags, DefinitionOf(kTwoAreas.areas));
        EXPECT_EQ(flags & ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH, ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH) << what;
    }
}

// The returned flags unite those of all lists, and each list is updated as well. The first list
// enters with an interval error, 0x10000, which gives way to the warning 0x1 for a maximum 26 %
// above the average, while the unrelated 0x400 stays. The second list's minimum, 51 % below the
// average, adds the error 0x20000.
TEST(Confidence, RenewsTheFindingsAboutIntervalsAndKeepsTheOthers) {
    PatchLists lists{MakePatchList({3, 3}), MakePatchList({3, 3})};
    lists[0].confidenceFlags = 0x10000 | 0x400;
    lists[0].intervalX.maximum = 126;
    lists[1].intervalY.minimum = 49;
    EXPECT_EQ(EvaluateRegularity(lists), 0x1U | 0x400 | 0x20000);
    EXPECT_EQ(lists[0].confidenceFlags, 0x401U);
}

TEST(Confidence, JudgesTheRegularityByTheLevelsThatItIsGiven) {
    EvaluateConfidenceParameters strict = kDefaultConfidenceLevels;
    // Levels are percentages, the warning first and the error second. Against an average of 100,
    // an interval of 100.15 deviates by 0.15 % and lies between the two, and 100.3 lies beyond
    // both.
    strict.patchWidthDeviationLevel = {0.1F, 0.2F};
    const struct {
        float widestInterval;  ///< Of an average of 100 pixels.
        const EvaluateConfidenceParameters& levels;
        ConfidenceFlags flags;
    } cases[] = {
        {100.15F, kDefaultConfidenceLevels, 0},
        {100.05F, strict, 0},
        {100.15F, strict, ZR5_CONFIDENCE_W_PATCH_WIDTH_DEVIATION},
        {100.3F, strict, ZR5_CONFIDENCE_E_PATCH_WIDTH_DEVIATION},
    };
    for (const auto& [widestInterval, levels, expected] : cases) {
        PatchLists lists{MakePatchList({3, 3})};
        lists[0].intervalX.maximum = widestInterval;
        EXPECT_EQ(EvaluateRegularity(lists, levels), expected) << widestInterval;
    }
}

TEST(Confidence, ComparesWithTheDefinitionByTheLevelsThatItIsSet) {
    const ScratchDirectory directory;
    // One detection serves all cases, since the levels take effect only when the confidence is
    // evaluated.
    const auto extractor = Detect(sim::Scanner(kTwoAreas, {.skew = 1}));
    ZR5_ChartCoordinate definition = DefinitionOf(kTwoAreas.areas);
    definition.areaCoordinate[1] = {0, 0, 1900, 800, 615, 800};  // The printed pitch is 30 % over this one.
    const struct {
        ConfidenceLevel widthMismatch;
        ConfidenceFlags flags;
    } cases[] = {
        {{25, 50}, ZR5_CONFIDENCE_W_PATCH_WIDTH_MISMATCH},
        {{35, 50}, 0},
        {{20, 28}, ZR5_CONFIDENCE_E_PATCH_WIDTH_MISMATCH},
    };
    // The same 30 % is judged each time: between 25 and 50 it is a warning, below 35 it is
    // nothing, and above 28 it is an error that replaces the warning.
    for (const auto& [widthMismatch, expected] : cases) {
        EvaluateConfidenceParameters levels = kDefaultConfidenceLevels;
        levels.patchWidthMismatchLevel = widthMismatch;
        extractor->SetConfidenceLevels(levels);
        ConfidenceFlags flags = 0;
        EXPECT_EQ(extractor->EvaluateConfidence(flags, definition), AlgoResult::SUCCESS);
        EXPECT_EQ(flags, expected) << widthMismatch.warning;
    }
}

// A new fixture is made for each parameter, and its directory outlives the extractor in the test's
// body.
class TurnedSheet : public testing::TestWithParam<int> {
    ScratchDirectory directory_;
};

TEST_P(TurnedSheet, HasItsRotationAndItsAreasFoundByDensity) {
    const sim::Scanner scanner(kTwoAreas, {.skew = -1, .quarterTurns = GetParam()});
    const auto extractor = Detect(scanner);
    const DensityMatch match = extractor->EvaluateConfidenceCombine(
        DefinitionOf(kTwoAreas.areas), DensitiesOf(scanner.Sheet()), extractor->WholePatchLists());
    ASSERT_EQ(match.result, AlgoResult::SUCCESS);
    // The rotation found complements the turns given to the scanner: one quarter turn yields 270
    // degrees, three yield 90, and the modulo keeps none at 0 instead of 360. The outer
    // parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(match.orientation, (Orientation{(4 - GetParam()) % 4 * 90, BarSide::None}));
    // The matched lists follow the definition's order, not that of recognition: the area of 2 by 5
    // patches comes first although it is recognised last.
    EXPECT_EQ(match.matched.at(0).patches.size(), 10U);
    EXPECT_EQ(match.matched.at(1).patches.size(), 35U);
}

INSTANTIATE_TEST_SUITE_P(QuarterTurns, TurnedSheet, testing::Range(0, 4));

TEST(Confidence, TakesTheRotationFromTheBarOfARecognisedIsisChartWhenTheDensitiesCannotTell) {
    const ScratchDirectory directory;
    const sim::AreaDesign area{
        .origin = {40, 55}, .rows = 6, .cols = 8, .palette = sim::Palette::Strong, .isisBar = sim::IsisBar::Top};
    for (const Orientation& fed : {Orientation{0, BarSide::Top}, Orientation{180, BarSide::Bottom}}) {
        const sim::Scanner scanner({.size = {150, 160}, .areas = {area}}, {.quarterTurns = fed.rotation / 90});
        const DensityGrid printed = DensitiesOf(scanner.Sheet())[0];
        DensityGrid symmetric;
        // Averages each patch with the one opposite the centre, patch 0 with patch 47 and so on.
        // This reference fits the print equally well upright and turned by 180 degrees, so only
        // the bar can decide.
        std::transform(printed.begin(), printed.end(), printed.rbegin(), std::back_inserter(symmetric),
                       [](float level, float opposite) { return (level + opposite) / 2; });

        const auto extractor = Detect(scanner);
        const DensityMatch match =
            extractor->EvaluateConfidenceCombine(DefinitionOf({area}), {&symmetric, 1}, extractor->WholePatchLists());
        ASSERT_EQ(match.result, AlgoResult::SUCCESS);
        EXPECT_EQ(match.orientation, fed);
        EXPECT_EQ(match.matched.at(0).patches.size(), 48U);
    }
}

/// An image of areas side by side with their lists. Each area is given by the grey levels of its patches.
struct Painting {
    static constexpr int kPitch = 10;

    Painting(std::initializer_list<cv::Mat1f> areas) {
        for (const cv::Mat1f& levels : areas) {
            // Centre of the area's first patch. Each area has a square of 100 pixels to itself, so
            // the image holds three areas of at most nine rows and nine columns; the second starts
            // at x = 110.
            const cv::Point first(100 * static_cast<int>(lists.size()) + kPitch, kPitch);
            lists.push_back(
                MakePatchList({static_cast<uint16_t>(levels.rows), static_cast<uint16_t>(levels.cols), first, kPitch}));
            for (const PatchInfo& patch : lists.back().patches) {
                // The region is a view into the image, so assigning a level paints the patch
                // there.
                image(patch.quad.BoundingBox().Rect()) = levels(patch.row, patch.col);
            }
        }
    }

    // References carry only their layout and levels; their patch size stays at the design's
    // default and has no relation to the painted pitch.
    DensityMatch Match(const std::vector<cv::Mat1f>& references, BarSide soleIsisBar = BarSide::None) const {
        std::vector<sim::AreaDesign> areas;
        std::vector<DensityGrid> grids;
        for (const cv::Mat1f& levels : references) {
            areas.push_back({.rows = levels.rows, .cols = levels.cols});
            grids.emplace_back(levels.begin(), levels.end());
        }
        return DensityMatcher(image, {lists.size(), soleIsisBar}).Match(DefinitionOf(areas), grids, lists);
    }

    cv::Mat image{100, 300, CV_8UC1, cv::Scalar(255)};
    PatchLists lists;
};

/// Black and white at random.
cv::Mat1f Levels(int seed, int rows = 4, int cols = 6) {
    cv::Mat1b bits(rows, cols);
    // The upper bound is exclusive, so the bits are 0 or 1 and the levels 0 or 240. A seed always
    // gives the same pattern for a given layout, which lets a test paint an area and ask for it
    // again.
    cv::RNG(seed).fill(bits, cv::RNG::UNIFORM, 0, 2);
    return cv::Mat1f(cv::Mat(bits * 240));
}

// Adds two rows of level 0 as the bar, then turns the whole anticlockwise in quarter turns, which
// brings the bar from the top to the left, the bottom and the right. The clone keeps source and
// destination apart.
cv::Mat1f WithBarOnTop(const cv::Mat1f& levels, int rotation) {
    cv::Mat1f area;
    cv::copyMakeBorder(levels, area, 2, 0, 0, 0, cv::BORDER_CONSTANT, 0);
    for (int turned = 0; turned < rotation; turned += 90)
        cv::rotate(area.clone(), area, cv::ROTATE_90_COUNTERCLOCKWISE);
    return area;
}

TEST(DensityMatcher, FindsTheSideOfTheBarAndCutsItOffEveryArea) {
    const struct {
        Orientation orientation;
        cv::Point firstCentre;
    } cases[] = {{{0, BarSide::Top}, {10, 30}},
                 {{90, BarSide::Left}, {30, 10}},
                 {{180, BarSide::Bottom}, {10, 10}},
                 {{270, BarSide::Right}, {10, 10}}};
    for (const auto& [orientation, firstCentre] : cases) {
        const Painting sheet(
            {WithBarOnTop(Levels(1), orientation.rotation), WithBarOnTop(Levels(2), orientation.rotation)});
        const DensityMatch match = sheet.Match({Levels(1), Levels(2)});
        ASSERT_EQ(match.result, AlgoResult::SUCCESS) << orientation.rotation;
        EXPECT_EQ(match.orientation, orientation);
        for (const VQ::PatchList& list : match.matched) EXPECT_EQ(list.patches.size(), 24U) << orientation.rotation;
        // The list keeps the order of the image, so its first patch is the one at the top left
        // after the bar is gone. A bar on top takes two rows of 10 pixels and moves that centre
        // from y = 10 to 30; a bar at the bottom or right moves nothing.
        EXPECT_EQ(cv::Point(match.matched[0].patches[0].centre), firstCentre);
        EXPECT_EQ(match.matched[0].rect_.lt, firstCentre - cv::Point(5, 5));
    }
}

TEST(DensityMatcher, LetsOnlyAMatchingAreaDecideTheRotation) {
    cv::Mat1f decoy;  // It looks somewhat like the wanted area upside down.
    cv::rotate(Levels(1), decoy, cv::ROTATE_180);
    // Swaps black and white in one row, so that 18 of the 24 patches still agree with the wanted
    // area turned by 180 degrees. Assigning an expression writes into the row's own pixels.
    decoy.row(0) = 240 - decoy.row(0);
    const DensityMatch match = Painting({decoy, Levels(1)}).Match({Levels(1)});
    ASSERT_EQ(match.result, AlgoResult::SUCCESS);
    EXPECT_EQ(match.orientation.rotation, 0);
    // 110 is the first column of the second area, so the decoy was passed over.
    EXPECT_EQ(match.matched[0].patches[0].centre.x, 110);
}

// Uniform grey looks the same at every rotation. Without a bar the default orientation is
// reported; a bar known to be at the bottom means 180 degrees. No patch is cut off, since the
// painted list holds no bar.
TEST(DensityMatcher, AsksTheIsisBarWhenTheDensitiesAreSymmetric) {
    const cv::Mat1f grey(4, 6, 100);
    EXPECT_EQ(Painting({grey}).Match({grey}).orientation, Orientation{});
    const DensityMatch match = Painting({grey}).Match({grey}, BarSide::Bottom);
    EXPECT_EQ(match.orientation, (Orientation{180, BarSide::Bottom}));
    EXPECT_EQ(match.matched.at(0).patches.size(), 24U);
}

// More references than lists is a missing area, whereas a reference whose levels or layout fit no
// list is a density mismatch.
TEST(DensityMatcher, SaysWhyThereIsNoMatch) {
    const Painting sheet({Levels(1), Levels(2)});
    EXPECT_EQ(Painting({}).Match({Levels(1)}).result, AlgoResult::THERE_IS_NO_DATA);
    EXPECT_EQ(sheet.Match({Levels(1), Levels(2), Levels(3)}).result, AlgoResult::AREA_NOT_FOUND);
    EXPECT_EQ(sheet.Match({Levels(3)}).result, AlgoResult::TM_DENSITY_MISMATCH);
    EXPECT_EQ(sheet.Match({Levels(1), Levels(2, 3, 3)}).result, AlgoResult::TM_DENSITY_MISMATCH);

    DensityMatcher matcher(sheet.image, {});
    // One level short of the 4 * 6 = 24 patches. It is first paired with a definition of no areas,
    // where the counts of areas and grids disagree, then with one area that needs the missing
    // level.
    const std::vector<DensityGrid> shortGrid{DensityGrid(23)};
    EXPECT_EQ(matcher.Match({}, shortGrid, sheet.lists).result, AlgoResult::INVALID_PARAMETER);
    EXPECT_EQ(matcher.Match(DefinitionOf({{.rows = 4, .cols = 6}}), shortGrid, sheet.lists).result,
              AlgoResult::THERE_IS_NO_DATA);
}

}  // namespace
