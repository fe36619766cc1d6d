/*
 * Finds rows of a single value, gathers them into runs and fills each run from the good rows next
 * to it. The first pass over the image also lowers saturated pixels; the second fills the runs.
 * Filling has to wait for the first pass, because it needs the full extent of a run and neighbours
 * that are already free of 255.
 */
#include "imaging/scanlinerepair.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"
#include "imaging/utilfuncs.h"

namespace {

// Compares each pixel with its right neighbour. The width must be at least 1; a single pixel
// counts as uniform.
bool IsUniform(const uint8_t* row, int width) { return std::equal(row, row + width - 1, row + 1); }

/// Returns how many pixels were saturated.
unsigned Desaturate(uint8_t* row, int width) {
    uint8_t* const end = row + width;
    unsigned count = 0;
    for (uint8_t* pixel = row; (pixel = static_cast<uint8_t*>(std::memchr(pixel, kWhite, end - pixel))); ++count) {
        *pixel++ = kWhite - 1;
    }
    return count;
}

void InterpolateRows(cv::Mat& image, const cv::Range& rows) {
    const uint8_t* above = image.ptr(rows.start - 1);
    const uint8_t* below = image.ptr(rows.end);
    // Three bad rows between 100 and 110 give a step of 0.25 and, truncated, the values 102, 105
    // and 107.
    const double step = 1.0 / (rows.size() + 1);
    for (int y = rows.start; y < rows.end; ++y) {
        const int distance = y - rows.start + 1;
        std::transform(above, above + image.cols, below, image.ptr(y), [&](int from, int to) {
            return static_cast<uint8_t>(from + static_cast<int>((to - from) * distance * step));
        });
    }
}

/// False when the run is the whole image.
bool EraseBadScanlines(cv::Mat& image, const cv::Range& rows) {
    Log_printf_("Erasing Bad Scanline Y:%d", rows.start);
    if (rows.size() > 1) Log_printf_("-%d (%d lines)", rows.end - 1, rows.size());
    Log_puts_("\n");

    const bool hasRowAbove = rows.start > 0;
    const bool hasRowBelow = rows.end < image.rows;
    if (hasRowAbove && hasRowBelow) {
        InterpolateRows(image, rows);
    } else if (hasRowAbove || hasRowBelow) {
        // At the top or bottom edge the one good neighbour is copied into the run.
        cv::repeat(image.row(hasRowAbove ? rows.start - 1 : rows.end), rows.size(), 1, image.rowRange(rows));
    } else {
        Log_puts_("Error: Invalid Image\n");
        return false;
    }
    return true;
}

}  // namespace

ScanlineRepair CheckAndFixInputImage(cv::Mat& image) {
    const ResultScope scope("CheckAndFixInputImage", "(W:%d H:%d)", image.cols, image.rows);

    ScanlineRepair repair;
    std::vector<cv::Range> badRuns;
    for (int y = 0; y < image.rows; ++y) {
        uint8_t* row = image.ptr(y);
        // Tested before Desaturate, which could make a row of mixed 254 and 255 look uniform.
        if (IsUniform(row, image.cols)) {
            Log_printf_("Y:%d Bad Scanline (PixelValue = all 0x%02X)\n", y, row[0]);
            // Ranges exclude their end: bad rows 4, 5 and 9 become 4-6 and 9-10.
            if (badRuns.empty() || badRuns.back().end != y) badRuns.emplace_back(y, y);
            ++badRuns.back().end;
            ++repair.badScanlines;
        }
        repair.saturatedPixels += Desaturate(row, image.cols);
    }
    for (const cv::Range& rows : badRuns) {
        if (!EraseBadScanlines(image, rows)) repair.result = AlgoResult::INVALID_INPUT_IMAGE;
    }

    Log_printf_("# of Bad Scanlines: %u\n", repair.badScanlines);
    Log_printf_("# of Saturated Pixels: %u\n", repair.saturatedPixels);
    scope.Return(repair.result);
    return repair;
}
