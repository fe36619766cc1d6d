/*
 * Works out which row and column each patch belongs to by sweeping the patches line by line in an
 * upright frame. Rearrange clears the old numbers, AssignNumbers builds the cells, and
 * ReassignLines runs once on transposed cells for the columns and once for the rows. The cells
 * point into the patches, so numbers land there directly and the patches must not move before both
 * passes are done. Only then is the list sorted, checked for duplicates and measured.
 */
#include "geometry/rearrangepatchlist.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"
#include "diagnostics/stopwatch.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

/// A patch in a frame in which the lines to be numbered are rows. For columns that frame is the transposed one.
struct Cell {
    cv::Point2d centre;
    Quad quad;
    uint16_t* number;  ///< The row or column of the patch in the list.

    bool IsNumbered() const { return *number != kNoIndex; }
    int Height() const { return quad.lb.y - quad.lt.y; }
    int Bottom() const { return std::max(quad.lb.y, quad.rb.y); }
};

using CellIterator = std::vector<Cell>::const_iterator;

/// What the log calls things in each of the two passes.
struct PassTexts {
    const char* name;
    const char* candidates;
    const char* line;
    const char* lineCount;
    const char* size;
    const char* minimumSize;
    const char* distance;
};

constexpr PassTexts kRowPass = {
    "ReassignPatchListRows", "rowCandidates", "Row", "Rows:", "patchHeight", "minPatchHeight", "dy"};
constexpr PassTexts kColPass = {
    "ReassignPatchListCols", "colCandidates", "Col", "Cols: ", "patchWidth", "minPatchWidth", "dx"};

// Swaps x and y, so that columns become rows: (30, 10) turns into (10, 30). The corners rt and lb
// trade places, since the upper right one becomes the lower left.
Cell Transposed(const Cell& cell) {
    const auto swapped = [](auto point) { return decltype(point)(point.y, point.x); };
    const auto& [lt, rt, lb, rb] = cell.quad;
    return {swapped(cell.centre), {swapped(lt), swapped(lb), swapped(rt), swapped(rb)}, cell.number};
}

/// The free cells from `start` on whose centres lie above the lowest edge met so far, from left to right.
std::vector<const Cell*> CollectCandidates(CellIterator start, CellIterator end) {
    std::vector<const Cell*> candidates;
    // The start must exist and be free. If its centre lies below its own quad, the loop breaks at
    // once, and the empty result makes the numbering fail.
    int bottom = start->Bottom();
    for (auto cell = start; cell != end; ++cell) {
        if (cell->IsNumbered()) continue;
        // The cells are sorted by centre.y, so none behind this one can qualify either.
        if (cell->centre.y > bottom) break;
        candidates.push_back(&*cell);
        bottom = std::max(bottom, cell->Bottom());
    }
    std::ranges::stable_sort(candidates, {}, [](const Cell* cell) { return cell->centre.x; });
    return candidates;
}

/// Gives `number` to `start` and to every candidate that faces its neighbour on the side of `start`. Returns how many.
int NumberLine(const std::vector<const Cell*>& candidates, const Cell& start, uint16_t number) {
    const auto faces = [](const Cell* cell, const cv::Point& top, const cv::Point& bottom) {
        return top.y < cell->centre.y && cell->centre.y < bottom.y;
    };
    const auto origin = std::ranges::find(candidates, &start);
    int count = 0;
    for (auto cell = candidates.begin(); cell != candidates.end(); ++cell) {
        // Each cell is tested against its direct neighbour, even one that got no number itself.
        // The start is put to neither test, so a line takes at least one cell and the sweep moves
        // on.
        if (cell > origin && !faces(*cell, cell[-1]->quad.rt, cell[-1]->quad.rb)) continue;
        if (cell < origin && !faces(*cell, cell[+1]->quad.lt, cell[+1]->quad.lb)) continue;
        *(*cell)->number = number;
        ++count;
    }
    return count;
}

/// How many patch sizes lie between two lines; at least one.
int CountSteps(const Cell& start, const Cell& next, const PassTexts& texts) {
    constexpr double kSizeMin = MmToPixels(kPatchSizeMinMm);
    const double distance = next.centre.y - start.centre.y;
    const double size = (next.Height() + start.Height()) / 2.0;
    if (size < kSizeMin) {
        Log_assertionFailed_(Format("%s >= %s", texts.size, texts.minimumSize).c_str());
        Log_printf_("Error: %s(=%G) < %s(=%G) -> Clamped to %s\n", texts.size, size, texts.minimumSize, kSizeMin,
                    texts.minimumSize);
        Log_printf_("%s: %G\n", texts.distance, distance);
    }
    // With a size of 40, if that is above kSizeMin, a distance of 84 gives 2.1 and so 2 steps,
    // which leaves one number free. A distance of 10 gives 0, raised to 1 so that the next line
    // gets a number of its own.
    return std::max(RoundHalfAwayToInt(distance / std::max(size, kSizeMin)), 1);
}

/// Numbers the cells line by line from the top, and returns the number of lines; 0 when it fails.
uint32_t ReassignLines(std::vector<Cell> cells, const PassTexts& texts) {
    const ResultScope scope(texts.name);
    Log_printf_("patches.size: %zu\n", cells.size());
    std::ranges::stable_sort(cells, {}, [](const Cell& cell) { return std::pair(cell.centre.y, cell.centre.x); });

    auto start = cells.cbegin();
    // kNoIndex marks a free cell and cannot serve as a number, so reaching it ends the sweep as a
    // failure.
    for (int number = 0; number < kNoIndex;) {
        const std::vector<const Cell*> candidates = CollectCandidates(start, cells.cend());
        Log_printf_("%s.size: %zu\n", texts.candidates, candidates.size());
        if (candidates.empty()) break;
        const int count = NumberLine(candidates, *start, static_cast<uint16_t>(number));
        Log_printf_("%s:%u #Patches:%u\n", texts.line, number, count);

        const auto next = std::find_if_not(start, cells.cend(), std::mem_fn(&Cell::IsNumbered));
        if (next == cells.cend()) {
            Log_printf_("%s%u\n", texts.lineCount, number + 1);
            scope.ReturnOk(true);
            return number + 1;
        }
        number += CountSteps(*start, *next, texts);
        start = next;
    }
    scope.ReturnOk(false);
    return 0;
}

bool AssignNumbers(VQ::PatchList& list) {
    list.CalcAngle();
    const double cos = list.direction.x;
    const double sin = list.direction.y;
    // Turns the list's direction onto the x axis: if it is (0.6, 0.8), the point (0.6, 0.8) goes
    // to (1, 0).
    const cv::Matx23d upright(cos, sin, 0, -sin, cos, 0);

    std::vector<Cell> rowCells;
    std::vector<Cell> colCells;
    for (PatchInfo& patch : list.patches) {
        const cv::Point2d centre = TransformPoint(patch.centre, upright);
        const Quad quad = TransformQuad(patch.quad, upright);
        rowCells.push_back({centre, quad, &patch.row});
        colCells.push_back(Transposed({centre, quad, &patch.col}));
    }
    list.cols = ReassignLines(std::move(colCells), kColPass);
    if (list.cols > 0) list.rows = ReassignLines(std::move(rowCells), kRowPass);
    // Rearrange has set list.rows to 0, so this also reports a failed column pass, after which the
    // row pass is left out.
    return list.rows > 0;
}

bool Rearrange(VQ::PatchList& list) {
    // The sweep reads its first cell without a check, so an empty list must end here.
    if (list.patches.empty()) return false;
    list.rows = list.cols = 0;
    for (PatchInfo& patch : list.patches) {
        patch.flags &= kPatchIgnored;
        patch.row = patch.col = kNoIndex;
    }
    if (!AssignNumbers(list)) return false;

    std::ranges::stable_sort(list.patches, ComparePatchByRowCol);
    // In a sorted list a neighbour that does not compare greater is equal, so such a pair shares
    // one row and column.
    const auto duplicate = std::ranges::adjacent_find(list.patches, std::not_fn(ComparePatchByRowCol));
    if (duplicate != list.patches.end()) {
        Log_printf_("Duplicate (row, col): (%d %d)\n", duplicate->row, duplicate->col);
        return false;
    }
    return list.CalcGeometry();
}

}  // namespace

bool RearrangePatchList(VQ::PatchList& list) {
    constexpr const char* kName = "RearrangePatchList";
    Log_printf_("%s(#Patches:%zu) start\n", kName, list.patches.size());
    const Stopwatch stopwatch;
    const bool isOk = Rearrange(list);
    Log_printf_("%s -> %s (elapsed: %G(s))\n", kName, OkOrNg(isOk), stopwatch.Seconds());
    return isOk;
}
