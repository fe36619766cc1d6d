/*
 * Finds vertical streaks by counting sharp grey steps between neighbouring columns, and paints
 * them over from the columns beside them. CountSteps yields the counts for one column, and
 * FindNoiseRanges turns a series of them into column ranges. MergeNoiseRanges joins two such
 * results and drops ranges that are too wide, and InterpolateNoiseColumns erases what it is given.
 * Ranges include both ends and are kept in ascending order.
 */
#include "imaging/vlinenoise.h"

#include <algorithm>
#include <iterator>

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"
#include "geometry/rounding.h"

namespace {

constexpr int kMinStep = 13;  // grey levels

// In rows with a step: a streak has a core, and takes in the weaker columns next to it.
constexpr int kMinCoreCount = 13;
constexpr int kMinFlankCount = 4;

// In columns.
constexpr int kMergeDistance = 3;
constexpr int kMaxStreakWidth = 12;

// The last column lies before the first, which no real range has.
constexpr NoiseRange kEmptyRange{1, 0};

/// Extends `current` by a candidate that does not start before it, when the two are close enough.
bool Merge(NoiseRange& current, const NoiseRange& candidate) {
    Log_printf_("Merge([%u %u], [%u %u])", current.first, current.last, candidate.first, candidate.last);
    // An empty range takes over the candidate and then passes the distance test by itself.
    if (current == kEmptyRange) current = candidate;
    // A range that ends at column 10 takes in one that starts at 13, but not one at 14.
    const bool merges = candidate.first <= current.last + kMergeDistance;
    // The candidate may end inside the current range, which must not shrink.
    if (merges) current.last = std::max(current.last, candidate.last);
    Log_printf_(" -> %s [%u %u]\n", TrueOrFalse(merges), current.first, current.last);
    return merges;
}

// The width is judged after merging, so thin ranges that lie close together can become too wide as
// a whole and be left in the image. The empty range arrives here when both sources were empty.
void AppendIfThin(NoiseRanges& ranges, const NoiseRange& range) {
    if (range.Width() > kMaxStreakWidth) {
        Log_printf_("Warning: Too thick line noise %u-%u(%u): Left unerased.\n", range.first, range.last,
                    range.Width());
    } else if (range != kEmptyRange) {
        ranges.push_back(range);
    }
}

void DumpNoiseRanges(const NoiseRanges& ranges, const char* title) {
    Log_puts_(title);
    for (const NoiseRange& range : ranges) Log_printf_(" %u-%u(%u)", range.first, range.last, range.Width());
    Log_puts_("\n");
}

/// At the image's border the one neighbour there is fills the range.
void InterpolateRange(std::span<uint8_t> row, const NoiseRange& range) {
    const bool hasLeft = range.first > 0;
    const bool hasRight = range.last + 1 < std::ssize(row);
    // A range over the whole row has no good column to take a value from, so the row is left as it
    // is.
    if (!hasLeft && !hasRight) return Log_assertionFailed_("false");

    const double left = row[hasLeft ? range.first - 1 : range.last + 1];
    const double right = hasRight ? row[range.last + 1] : left;
    // Two columns between 100 and 130 give a step of 10 and become 110 and 120. At the right
    // border both ends are equal and the step is 0.
    const double step = (right - left) / (range.Width() + 1);
    double value = left;
    for (int x = range.first; x <= range.last; ++x) {
        value += step;
        row[x] = static_cast<uint8_t>(RoundHalfAway(value));
    }
}

}  // namespace

// Compares column x with x + 1, so x must lie between 0 and the last column but one. Rows outside
// the image are left out, which shortens the window.
StepCounts CountSteps(const cv::Mat& grey, int x, int firstRow) {
    StepCounts counts;
    for (int y = std::max(firstRow, 0); y < std::min(firstRow + kVLineRowCount, grey.rows); ++y) {
        const int step = grey.ptr(y)[x + 1] - grey.ptr(y)[x];
        if (step >= kMinStep) ++counts.rises;
        if (step <= -kMinStep) ++counts.falls;
    }
    return counts;
}

// Starts at a core and grows to both sides over flank columns. Totals of 2, 5, 14, 6 and 3 with a
// first column of 100 give the range 101 to 103.
NoiseRanges FindNoiseRanges(std::span<const StepCounts> counts, int firstColumn) {
    const auto total = [&](int index) { return counts[index].rises + counts[index].falls; };
    const auto size = static_cast<int>(counts.size());
    NoiseRanges ranges;
    for (int index = 0; index < size; ++index) {
        if (total(index) < kMinCoreCount) continue;
        int first = index;
        while (first > 0 && total(first - 1) >= kMinFlankCount) --first;
        while (index + 1 < size && total(index + 1) >= kMinFlankCount) ++index;
        // The index now stands at the range's last column, so the loop goes on behind it and does
        // not report a second core of the same streak. The column that stopped the growth also
        // keeps the next range from reaching back into this one.
        ranges.push_back({first + firstColumn, index + firstColumn});
        Log_printf_("Noise range: [%d, %d]\n", ranges.back().first, ranges.back().last);
    }
    return ranges;
}

NoiseRanges MergeNoiseRanges(const NoiseRanges& src1, const NoiseRanges& src2) {
    const StepScope scope("PaperAreaExtraction::MergeNoiseRanges");
    NoiseRanges candidates;
    // Both inputs must be sorted by first column, as FindNoiseRanges leaves them. Merge relies on
    // the combined order, since it extends a range to the right only.
    std::ranges::merge(src1, src2, std::back_inserter(candidates), {}, &NoiseRange::first, &NoiseRange::first);

    NoiseRanges merged;
    NoiseRange current = kEmptyRange;
    for (const NoiseRange& candidate : candidates) {
        if (Merge(current, candidate)) continue;
        AppendIfThin(merged, current);
        current = candidate;
    }
    // The last range is still pending when the loop ends.
    AppendIfThin(merged, current);

    DumpNoiseRanges(src1, "Src1:");
    DumpNoiseRanges(src2, "Src2:");
    DumpNoiseRanges(merged, "Dest:");
    return merged;
}

void InterpolateNoiseColumns(cv::Mat& grey, const NoiseRanges& ranges) {
    for (int y = 0; y < grey.rows; ++y) {
        for (const NoiseRange& range : ranges) InterpolateRange({grey.ptr(y), static_cast<size_t>(grey.cols)}, range);
    }
}

void DumpVLineNoiseCounts(std::span<const StepCounts> counts, int firstColumn) {
    if (!Log_isOpen()) return;
    Log_puts_("\n X   #Pos #Neg Diff  Max.\n---- ---- ---- ----- ----\n");
    int expectedColumn = firstColumn;
    for (int x = firstColumn; x < firstColumn + std::ssize(counts); ++x) {
        const auto [rises, falls] = counts[x - firstColumn];
        if (rises == 0 && falls == 0) continue;
        // An empty line marks a gap in the column numbers.
        if (x != expectedColumn) Log_puts_("\n");
        expectedColumn = x + 1;

        Log_printf_("%4d %4d %4d %+5d %4d ", x, rises, falls, rises - falls, std::max(rises, falls));
        // The bar is as long as the larger count, with the sign of the smaller one first: 3 rises
        // and 5 falls print +++--.
        Log_putchars_(rises < falls ? '+' : '-', std::min(rises, falls));
        Log_putchars_(rises < falls ? '-' : '+', std::abs(rises - falls));
        Log_puts_("\n");
    }
    Log_puts_("\n");
}
