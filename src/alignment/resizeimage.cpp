/*
 * Gives each row and column of the result a block of source rows or columns and keeps the
 * brightest pixel read where two blocks cross. ResizeImage chooses how the blocks are laid: in
 * whole numbers when the factor is one over a whole number up to 10, otherwise along a running
 * position. Both ways end in TakeMaxima, which shares out the result's rows and fills each with
 * ResizeRow. A direction that is to stay as it is gets blocks of one pixel.
 */
#include "alignment/resizeimage.h"

#include <algorithm>
#include <vector>

#include "diagnostics/log.h"
#include "geometry/rounding.h"
#include "imaging/parallelblocks.h"

namespace {

/// For each resized row or column, the source rows or columns that it stands for.
using Blocks = std::vector<cv::Range>;

// A length of 25 at ratio 10 gives the blocks 0-9, 10-19 and 20-24. At 24 the count rounds down to
// 2 and the last four pixels are not read. Below half a ratio there are no blocks.
Blocks MakeBlocksByRatio(int length, int ratio) {
    Blocks blocks(RoundHalfAwayToInt(static_cast<double>(length) / ratio));
    int first = 0;
    for (cv::Range& block : blocks) {
        block = {first, std::min(first + ratio, length)};
        first += ratio;
    }
    return blocks;
}

/// The blocks of a reduction do not overlap. If they did, a factor just below 1 would double the width of thin lines,
/// and the searches would rank such a template below a worse fitting one.
Blocks MakeBlocksByFactor(int length, double factor) {
    const double step = 1 / factor;
    Blocks blocks(RoundHalfAwayToInt(length * factor));
    double position = 0;
    for (cv::Range& block : blocks) {
        const int first = Truncate(position);
        position += step;
        // A block holds at least one pixel, even when enlarging: factor 1.25 steps by 0.8, and the
        // first two blocks both start at 0. Rounding the count adds at most half a step, so the
        // last block still starts inside `length`.
        block = {first, std::clamp(Truncate(position), first + 1, length)};
    }
    return blocks;
}

// Of a block of 10 by 10 pixels, 19 are read: the first row, then the first column of the other
// nine. An upright line meets the former, a level line the latter. No block may be empty, because
// the result of max_element is dereferenced.
void ResizeRow(const cv::Mat& source, const cv::Range& rows, const Blocks& columns, uint8_t* resized) {
    const uint8_t* firstRow = source.ptr(rows.start);
    std::ranges::transform(columns, resized, [&](const cv::Range& block) {
        return *std::max_element(firstRow + block.start, firstRow + block.end);
    });
    for (int y = rows.start + 1; y < rows.end; ++y) {
        const uint8_t* row = source.ptr(y);
        std::transform(columns.begin(), columns.end(), resized, resized,
                       [&](const cv::Range& block, uint8_t level) { return std::max(level, row[block.start]); });
    }
}

cv::Mat TakeMaxima(const cv::Mat& source, const Blocks& rows, const Blocks& columns) {
    cv::Mat resized(static_cast<int>(rows.size()), static_cast<int>(columns.size()), CV_8UC1);
    if (resized.empty()) return resized;
    // OpenCV's loop, because it runs serially when a trial of a search calls it.
    ParallelFor({0, resized.rows}, [&](const cv::Range& share) {
        for (int y = share.start; y < share.end; ++y) ResizeRow(source, rows[y], columns, resized.ptr(y));
    });
    return resized;
}

bool ChangesRows(ResizeDirection direction) { return direction != ResizeDirection::Columns; }
bool ChangesColumns(ResizeDirection direction) { return direction != ResizeDirection::Rows; }

cv::Mat ResizeImageByFixedRatio(const cv::Mat& source, int ratio, ResizeDirection direction) {
    // A copy, so the caller may change the result without touching the source.
    if (ratio == 1) return source.clone();
    cv::Mat resized = TakeMaxima(source, MakeBlocksByRatio(source.rows, ChangesRows(direction) ? ratio : 1),
                                 MakeBlocksByRatio(source.cols, ChangesColumns(direction) ? ratio : 1));
    Log_printf_("%s(src(rows:%d cols:%d) ratio:%d nDir:%d) -> dst(rows:%d cols:%d)\n", "ResizeImageByFixedRatio",
                source.rows, source.cols, ratio, static_cast<int>(direction), resized.rows, resized.cols);
    return resized;
}

cv::Mat ResizeImageEx(const cv::Mat& source, double reduce, ResizeDirection direction) {
    cv::Mat resized = TakeMaxima(source, MakeBlocksByFactor(source.rows, ChangesRows(direction) ? reduce : 1),
                                 MakeBlocksByFactor(source.cols, ChangesColumns(direction) ? reduce : 1));
    Log_printf_("%s(src(rows:%d cols:%d) reduce:%G nDir:%d) -> dst(rows:%d cols:%d)\n", "ResizeImageEx", source.rows,
                source.cols, reduce, static_cast<int>(direction), resized.rows, resized.cols);
    return resized;
}

}  // namespace

cv::Mat ResizeImage(const cv::Mat& source, double reduce, ResizeDirection direction) {
    constexpr int kRatioMax = 10;
    const int ratio = RoundHalfAwayToInt(1 / reduce);
    // A factor of 0.1 gives ratio 10, while 1 / 0.97 = 1.031 is too far from 1 and goes to
    // ResizeImageEx. A huge factor rounds to ratio 0, which must not become a divisor.
    const bool isFixedRatio = std::abs(1 / reduce - ratio) < kRatioTolerance && 1 <= ratio && ratio <= kRatioMax;
    cv::Mat resized =
        isFixedRatio ? ResizeImageByFixedRatio(source, ratio, direction) : ResizeImageEx(source, reduce, direction);
    Log_printf_("%s(src(rows:%d cols:%d) reduce:%G nDir:%d) -> %s dst(rows:%d cols:%d)\n", "ResizeImage", source.rows,
                source.cols, reduce, static_cast<int>(direction), TrueOrFalse(true), resized.rows, resized.cols);
    return resized;
}
