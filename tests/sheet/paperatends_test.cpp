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

// A short last column of one patch beside the edge of the scan: the column beyond it would run off the scan, but the
// half of it next to the column, where the paper beside is measured, lies on it.
TEST(PaperAtEnds, LeavesOutTheEmptyEndOfALastColumnBesideTheEdgeOfTheScan) {
    constexpr int kMargin = 47;  // a tenth of the scan's width, on either side of it
    const PatchGrid grid{.rows = 4, .cols = 3, .firstCentre = {150 + kMargin, 150}, .pitch = 100};
    VQ::PatchList list = MakePatchList(grid);
    cv::Mat content(620, 470, CV_8UC1, cv::Scalar(kPaper));
    for (const PatchInfo& patch : list.patches) {
        const cv::Rect box = patch.quad.BoundingBox().Rect() - cv::Point(kMargin, 0);
        if (patch.col < 2 || patch.row == 0) content(box).setTo(kInk);
    }
    VQImageBase sheet;
    sheet.SetImage(content, 0, 0.1);
    ASSERT_EQ(sheet.horizontalMargin, kMargin);

    MarkPaperAtEnds(list, Axis::Y, sheet);
    MarkPaperAtEnds(list, Axis::X, sheet);
    EXPECT_EQ(LeftOut(list), (std::set<Cell>{{1, 2}, {2, 2}, {3, 2}}));
}

/// A strip of `cells` along `axis`, 81 pixels square at a pitch of 100, on a sheet of paper: the cells in `inked` are
/// printed, and so is a spacer that fills the gap after each cell in `spacersAfter`.
struct SpacedStrip {
    VQ::PatchList list;
    VQImageBase sheet;

    SpacedStrip(Axis axis, int cells, const std::set<int>& inked, const std::set<int>& spacersAfter) {
        constexpr int kHalf = 40;
        constexpr int kGap = 19;
        const bool isRow = axis == Axis::X;
        list = MakePatchList({.rows = static_cast<uint16_t>(isRow ? 1 : cells),
                              .cols = static_cast<uint16_t>(isRow ? cells : 1),
                              .firstCentre = {150, 150},
                              .pitch = 100});
        cv::Mat content(cells * 100 + 200, cells * 100 + 200, CV_8UC1, cv::Scalar(kPaper));
        for (PatchInfo& patch : list.patches) {
            const cv::Point centre(cvRound(patch.centre.x), cvRound(patch.centre.y));
            patch.quad = Quad::Of({centre.x - kHalf, centre.y - kHalf, centre.x + kHalf, centre.y + kHalf});
            const int cell = isRow ? patch.col : patch.row;
            const cv::Rect box = patch.quad.BoundingBox().Rect();
            if (inked.contains(cell)) content(box).setTo(kInk);
            const cv::Rect spacer =
                isRow ? cv::Rect(box.br().x, box.y, kGap, box.height) : cv::Rect(box.x, box.br().y, box.width, kGap);
            if (spacersAfter.contains(cell)) content(spacer).setTo(kInk);
        }
        sheet.SetImage(content);
    }
};

// Spacers lie only between two patches, so the cell beyond the last spacer of a strip is a patch however like the paper
// it is. Without that spacer it may be an empty place; with a bar beyond it too the bars are a grid's, which runs past
// empty places as well.
TEST(PaperAtEnds, KeepsAPaperWhiteCellBeyondTheLastSpacerOfAStrip) {
    struct Case {
        const char* name;
        std::set<int> spacersAfter;
        bool isLeftOut;
    };
    for (const auto& [name, spacersAfter, isLeftOut] :
         {Case{"spacer before it", {0, 1, 2, 3}, false}, Case{"no spacer before it", {0, 1, 2}, true},
          Case{"bars on both sides", {0, 1, 2, 3, 4}, true}}) {
        SCOPED_TRACE(name);
        SpacedStrip strip(Axis::Y, 5, {0, 1, 2, 3}, spacersAfter);
        MarkPaperAtEnds(strip.list, Axis::X, strip.sheet);
        EXPECT_EQ(LeftOut(strip.list), (isLeftOut ? std::set<Cell>{{4, 0}} : std::set<Cell>{}));
    }
}

// The line guessed beyond the first spacer of a strip stays, though all of it looks like the paper beyond; but the
// caller is warned, as the patch before the spacer may have been two of one ink, and the line bare paper. One guessed
// beyond the frame of a grid drawn around the patches goes: the frame's bars run on past the strip's sides. A printed
// line beyond the spacer stays without a warning.
TEST(PaperAtEnds, KeepsALineGuessedBeyondASpacerWithAWarning) {
    enum class Bars { Spacers, None, Frame, SpacersBeforePrint };
    for (const Bars bars : {Bars::Spacers, Bars::None, Bars::Frame, Bars::SpacersBeforePrint}) {
        SCOPED_TRACE(static_cast<int>(bars));
        SpacedStrip strip(Axis::X, 5,
                          bars == Bars::SpacersBeforePrint ? std::set<int>{0, 1, 2, 3, 4} : std::set<int>{1, 2, 3, 4},
                          bars == Bars::None ? std::set<int>{1, 2, 3} : std::set<int>{0, 1, 2, 3, 4});
        if (bars == Bars::Frame) {
            const Bounds first = strip.list.patches[1].quad.BoundingBox();
            const Bounds last = strip.list.patches[4].quad.BoundingBox();
            const cv::Rect frame(first.left - 19, first.top - 19, last.right - first.left + 39, 19);
            strip.sheet.image(frame).setTo(kInk);
            strip.sheet.image(frame + cv::Point(0, first.Height() + 19)).setTo(kInk);
        }
        LineEquations cols(5, LineEquation{.direction = LineDirection::Vertical, .flags = kLineCentre});
        cols.front().flags |= kLineExtrapolated;
        MarkBlankOuterLines(strip.list, cols, Axis::X, strip.sheet);
        const bool isKept = bars == Bars::Spacers || bars == Bars::SpacersBeforePrint;
        EXPECT_EQ(LeftOut(strip.list), (isKept ? std::set<Cell>{} : std::set<Cell>{{0, 0}}));
        EXPECT_EQ((strip.list.confidenceFlags & ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED) != 0,
                  bars != Bars::SpacersBeforePrint);
    }
}

}  // namespace
