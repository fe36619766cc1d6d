// The empty places at the ends of a grid's lines, on a sheet image drawn cell by cell.

#include <gmock/gmock.h>

#include <set>
#include <utility>

#include "chart/patchcolourchecks.h"
#include "support/patchgrid.h"

namespace {

constexpr int kPaper = 230;  // grey levels
constexpr int kInk = 60;

using Cell = std::pair<int, int>;  // row, column

std::set<Cell> LeftOut(const VQ::PatchList& list) {
    std::set<Cell> cells;
    for (const PatchInfo& patch : list.patches) {
        if ((patch.flags & kPatchDeleting) != 0) cells.insert({patch.row, patch.col});
    }
    return cells;
}

// Fed turned, a short last column of two shows its empty places at the top of the first column, and the patch of bare
// paper beside the first of them joins the first row's empty end. The grid was guessed one column too far out, and
// that column, all paper, is left out whole: it is no part of the first column's line across, which still ends in
// only two cells.
TEST(PaperAtEnds, LeavesOutTheEmptyPlacesOfATurnedShortColumnBesideAColumnLeftOutWhole) {
    const PatchGrid grid{.rows = 4, .cols = 5, .firstCentre = {150, 150}, .pitch = 100};
    VQ::PatchList list = MakePatchList(grid);
    const std::set<Cell> paperCells = {{0, 1}, {1, 1}, {0, 2}};
    cv::Mat content(600, 700, CV_8UC1, cv::Scalar(kPaper));
    for (const PatchInfo& patch : list.patches) {
        const bool isPaper = patch.col == 0 || paperCells.contains({patch.row, patch.col});
        if (!isPaper) content(patch.quad.BoundingBox().Rect()).setTo(kInk);
    }
    VQImageBase sheet;
    sheet.SetImage(content);

    LineEquations rows(grid.rows, LineEquation{.direction = LineDirection::Horizontal, .flags = kLineCentre});
    LineEquations cols(grid.cols, LineEquation{.direction = LineDirection::Vertical, .flags = kLineCentre});
    cols.front().flags |= kLineExtrapolated;
    MarkBlankOuterLines(list, rows, Axis::Y, sheet);
    MarkBlankOuterLines(list, cols, Axis::X, sheet);
    MarkPaperAtEnds(list, Axis::Y, sheet);
    MarkPaperAtEnds(list, Axis::X, sheet);

    std::set<Cell> expected = paperCells;
    for (int row = 0; row < grid.rows; ++row) expected.insert({row, 0});
    EXPECT_EQ(LeftOut(list), expected);
}

}  // namespace
