#include "imaging/linethinning.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <opencv2/core/utility.hpp>

#include "diagnostics/log.h"
#include "diagnostics/stopwatch.h"
#include "imaging/parallelblocks.h"
#include "imaging/utilfuncs.h"

namespace {

/// One row or one column of the image.
struct PixelLine {
    uint8_t* pixels;
    ptrdiff_t stride;
    int length;

    uint8_t& operator[](int index) const { return pixels[index * stride]; }
};

/// Peels the run that starts at `first`, and returns the passes that this took. Runs never meet, so each can go through
/// all its passes alone.
int ThinRun(const PixelLine& line, int first) {
    // An end is recognised in a window of four pixels, which stays a pixel clear of the far border.
    const int lastWindow = line.length - 5;
    int last = first;
    while (last + 1 < line.length && line[last + 1] == kWhite) ++last;

    for (int passes = 0;; ++passes) {
        const bool peelsFirst = last - first >= 1 && first > 0 && first - 1 <= lastWindow;
        const bool peelsLast = last - first >= 2 && last - 2 <= lastWindow;
        if (!peelsFirst && !peelsLast) return passes;
        if (peelsFirst) line[first++] = kBlack;
        if (peelsLast) line[last--] = kBlack;
    }
}

/// Thins the runs that start in row `y`, and returns the passes that the longest took.
int ThinRunsFromRow(cv::Mat& image, int y, Axis axis) {
    uint8_t* row = image.ptr(y);
    int passes = 0;
    for (int x = 0; x < image.cols; ++x) {
        const auto* white = static_cast<const uint8_t*>(std::memchr(row + x, kWhite, image.cols - x));
        if (white == nullptr) break;
        x = static_cast<int>(white - row);
        const PixelLine line = axis == Axis::X
                                   ? PixelLine{row, 1, image.cols}
                                   : PixelLine{image.ptr(0, x), static_cast<ptrdiff_t>(image.step), image.rows};
        const int index = axis == Axis::X ? x : y;
        if (index == 0 || line[index - 1] == kBlack) passes = std::max(passes, ThinRun(line, index));
    }
    return passes;
}

}  // namespace

void LineThinning(cv::Mat& image, Axis axis) {
    const char* name = axis == Axis::X ? "LineThinning::ExecDirectionXExt" : "LineThinning::ExecDirectionYExt";
    const Stopwatch stopwatch;
    Log_printf_("%s start\n", name);
    int passes = 0;
    std::mutex passesMutex;  // guards passes
    const auto thinRows = [&](const cv::Range& rows) {
        int most = 0;
        for (int y = rows.start; y < rows.end; ++y) most = std::max(most, ThinRunsFromRow(image, y, axis));
        const std::scoped_lock lock(passesMutex);
        passes = std::max(passes, most);
    };
    // Runs along Y cross the rows, so there the rows cannot be shared out.
    if (axis == Axis::X) {
        ParallelFor({0, image.rows}, thinRows);
    } else {
        thinRows({0, image.rows});
    }
    Log_printf_("%s end (loopCount:%u elapsed: %G(s))\n", name, passes + 1, stopwatch.Seconds());
}
