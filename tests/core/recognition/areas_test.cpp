#include <gmock/gmock.h>

#include "core/recognition/careachecker.h"
#include "core/recognition/careaconverter.h"
#include "support/patchgrid.h"

namespace {

using testing::ElementsAreArray;

/// A text for each row: '.' is a valid patch, 'x' an ignored one, and 'M' one that is also marginal.
using Drawing = std::vector<std::string>;

Drawing Trim(Drawing drawing) {
    VQ::PatchList list = MakePatchList({.rows = uint16_t(drawing.size()), .cols = uint16_t(drawing[0].size())});
    for (PatchInfo& patch : list.patches) patch.flags = drawing[patch.row][patch.col] == 'x' ? kPatchIgnored : 0;
    const PatchLists trimmed = CAreaChecker::SetOutOfRange({list});
    for (const PatchInfo& patch : trimmed[0].patches) {
        if (patch.flags == (kPatchIgnored | kPatchMarginal)) drawing[patch.row][patch.col] = 'M';
    }
    return drawing;
}

TEST(AreaChecker, TrimsAnAreaToARectangleOfValidPatches) {
    const std::vector<std::pair<Drawing, Drawing>> cases = {
        {{"...", "..."}, {"...", "..."}},
        {{"...", "x..", "...", "xxx"}, {"M..", "x..", "M..", "xxx"}},
        {{"..x", "..x", ".xx"}, {"..x", "..x", "Mxx"}},  // the dead column costs no row
        {{"x..", "...", "..."}, {"xMM", "...", "..."}},  // rows go before columns
        {{"...", ".x.", "..."}, {"...", ".x.", "..."}},
        {{"xx", "xx"}, {"xx", "xx"}},
    };
    for (const auto& [before, after] : cases) EXPECT_EQ(Trim(before), after);
}

/// Areas of one patch, 10 mm high, given by their left edge and width.
using Spans = std::vector<std::pair<uint32_t, uint32_t>>;

ZR5_ChartCoordinate MakeChart(const Spans& spans) {
    ZR5_ChartCoordinate chart{};
    for (const auto& [left, width] : spans) {
        chart.areaLayout[chart.allAreaCount] = {1, 1, 1};
        chart.areaCoordinate[chart.allAreaCount++] = {left, 0, width, 1000, width, 1000};
    }
    return chart;
}

/// The original places of `listCount` lists after the conversion.
std::vector<int> Convert(const Spans& defined, const Spans& recognised, uint16_t listCount, int deadList = -1) {
    CAreaConverter converter;
    EXPECT_EQ(converter.SetChartCoordinateData(MakeChart(defined), MakeChart(recognised)), kOk);
    PatchLists lists;
    for (uint16_t area = 0; area < listCount; ++area) lists.push_back(MakePatchList({.area = area}));
    if (deadList >= 0) lists[deadList].patches[0].flags = kPatchIgnored;
    std::vector<int> order;
    for (const VQ::PatchList& list : converter.ConvertRecogPatchList(lists)) order.push_back(list.patches.at(0).area);
    return order;
}

TEST(AreaConverter, PairsAreasByOverlapAndThenByDistance) {
    EXPECT_THAT(Convert({{0, 10}, {20, 10}, {40, 10}}, {{41, 10}, {1, 10}, {21, 10}}, 3), ElementsAreArray({1, 2, 0}));
    // Both overlap the first; the nearer corner keeps it, whichever comes first.
    EXPECT_THAT(Convert({{30, 10}, {2, 10}}, {{0, 50}, {90, 10}}, 2), ElementsAreArray({1, 0}));
    EXPECT_THAT(Convert({{2, 10}, {30, 10}}, {{0, 50}, {90, 10}}, 2), ElementsAreArray({0, 1}));
    // An area that overlaps two gets what the other leaves.
    EXPECT_THAT(Convert({{0, 50}, {5, 10}}, {{0, 10}, {40, 10}}, 2), ElementsAreArray({1, 0}));
}

TEST(AreaConverter, LosesNoListWhenOneHasNoValidPatch) {
    EXPECT_THAT(Convert({{20, 10}, {0, 10}}, {{0, 10}, {20, 10}}, 3, 1), ElementsAreArray({2, 0, 1}));
}

TEST(AreaConverter, RefusesChartsOfDifferentAreaCounts) {
    EXPECT_EQ(CAreaConverter().SetChartCoordinateData(MakeChart({{0, 10}}), MakeChart({{0, 10}, {20, 10}})), 18001);
}

}  // namespace
