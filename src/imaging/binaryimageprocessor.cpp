/*
 * Filters a two-valued image along its rows or columns without touching pixels in between:
 * MorphFilter turns each line into runs of foreground, widens or shrinks these, and stores where
 * the colour changes. The decoding methods paint an image from those positions. They rely on the
 * scan direction and line size left by the last MorphFilter, which must therefore come first, and
 * on the source image, which is held by pointer and must still exist with the same size.
 */
#include "imaging/binaryimageprocessor.h"

#include <algorithm>
#include <cstdlib>

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "imaging/utilfuncs.h"

namespace {

/// A stretch of foreground; `end` is the first position behind it.
struct Run {
    int start;
    int end;
};
using Runs = std::vector<Run>;

/// Distances in pixels of memory.
struct Strides {
    ptrdiff_t along;   ///< To the next pixel of a line.
    ptrdiff_t across;  ///< To the next line.
};

// With 640 pixels of memory per row, rows are read with steps of 1 and 640, columns with 640 and
// 1. The rest of the code can then treat both directions alike.
Strides ScanSetup(const cv::Mat& image, bool verticalScan) {
    const auto rowStride = static_cast<ptrdiff_t>(image.step1());
    return verticalScan ? Strides{rowStride, 1} : Strides{1, rowStride};
}

template <typename Pixel, typename IsForeground>
void EncodeLine(Runs& runs, const Pixel* line, int length, ptrdiff_t stride, IsForeground isForeground) {
    runs.clear();
    for (int x = 0; x < length; ++x) {
        if (!isForeground(line[x * stride])) continue;
        const int start = x;
        while (x < length && isForeground(line[x * stride])) ++x;
        runs.push_back({start, x});
    }
}

// Widens each run on both sides, up to the ends of the line, and joins those that meet. With
// length 20 and extent 2, {3, 5} and {9, 12} become {1, 7} and {7, 14}, hence {1, 14}. The result
// is written over the input, which works because count does not overtake the run being read.
void Dilate(Runs& runs, int length, int extent) {
    size_t count = 0;
    for (const Run& run : runs) {
        const Run widened{std::max(run.start - extent, 0), std::min(run.end + extent, length)};
        if (count > 0 && widened.start <= runs[count - 1].end) {
            // The runs are in order, so the later one ends no earlier and its end can be taken
            // without a comparison.
            runs[count - 1].end = widened.end;
        } else {
            runs[count++] = widened;
        }
    }
    runs.resize(count);
}

// An end of a run that touches the edge of the line stays, as if the foreground went on outside.
// With length 20 and extent 2, {0, 5} becomes {0, 3}, {15, 20} becomes {17, 20}, and {8, 12}
// shrinks to nothing and is removed.
void Erode(Runs& runs, int length, int extent) {
    for (Run& run : runs) {
        if (run.start != 0) run.start += extent;
        if (run.end != length) run.end -= extent;
    }
    std::erase_if(runs, [](const Run& run) { return run.start >= run.end; });
}

/// The end of the line is no change.
unsigned CountChanges(const Runs& runs, int length) {
    const bool reachesEnd = !runs.empty() && runs.back().end == length;
    return static_cast<unsigned>(2 * runs.size()) - (reachesEnd ? 1 : 0);
}

// Writes the positions at which the colour flips, beginning with background, and closes the line
// with its length. For length 20 the runs {0, 5} and {8, 20} give 0 5 8 20, where the leading 0
// stands for an empty stretch of background; a line without foreground gives just 20.
void AppendChanges(std::vector<int>& positions, const Runs& runs, int length) {
    for (const Run& run : runs) {
        positions.push_back(run.start);
        if (run.end < length) positions.push_back(run.end);
    }
    positions.push_back(length);
}

void LogOperations(std::span<const int> operations) {
    Log_printf_("Operations[%d]:", static_cast<int>(operations.size()));
    for (const int operation : operations) Log_printf_(" %+d", operation);
    Log_puts_("\n");
    for (unsigned i = 0; i < operations.size(); ++i) {
        const int extent = std::abs(operations[i]);
        Log_printf_("OP[%u] %-6s Iteration:%d KernelSize:%d Left:%u Right:%u]\n", i,
                    operations[i] < 0 ? "Erode" : "Dilate", extent, 2 * extent + 1, extent, extent);
    }
}

}  // namespace

void BinaryImageProcessor::MorphFilter(std::span<const int> operations, Axis axis) {
    const ElapsedScope scope("BinaryImageProcessor::MorphFilter");
    const cv::Mat& source = *pSrcImage_;
    verticalScan_ = axis == Axis::Y;
    Log_printf_("%s(rows:%d cols:%d depth:%d pixel:0x%X pxIsFG:%d vertical:%d)\n", scope.Name(), source.rows,
                source.cols, source.depth(), pixel_, pxIsFG_, verticalScan_);
    Log_memoryInfo_("FuncStart");
    // The first 0 ends the list, so {-3, 0, 3} means a single erosion by 3. With no operation left
    // the lines are still encoded, and decoding gives the plain two-valued image.
    operations = {operations.begin(), std::ranges::find(operations, 0)};
    LogOperations(operations);

    // From here on width_ is the length of a scanned line and height_ the number of lines, so for
    // columns they are the image's rows and cols.
    width_ = verticalScan_ ? source.rows : source.cols;
    height_ = verticalScan_ ? source.cols : source.rows;
    changePosList_.clear();
    switch (source.depth()) {
        case CV_8U: MorphLines<uint8_t>(operations); break;
        case CV_16S: MorphLines<int16_t>(operations); break;
        default: CV_Assert(false);
    }
    Log_memoryInfo_("FuncEnd");
    Log_printf_("changePosList_size: %u\n", static_cast<unsigned>(changePosList_.size()));
}

template <typename Pixel>
void BinaryImageProcessor::MorphLines(std::span<const int> operations) {
    // The comparison flips the test when pixel_ is the background: with pixel_ 0 and pxIsFG_
    // false, a pixel of 7 gives false == false and is foreground.
    const auto isForeground = [this](Pixel pixel) { return (pixel == pixel_) == pxIsFG_; };
    const Strides strides = ScanSetup(*pSrcImage_, verticalScan_);
    // These totals serve the log alone: one for the encoded image and one after each operation.
    std::vector<unsigned> changesOfStage(operations.size() + 1);
    Runs runs;
    for (int line = 0; line < height_; ++line) {
        EncodeLine(runs, pSrcImage_->ptr<Pixel>() + line * strides.across, width_, strides.along, isForeground);
        changesOfStage[0] += CountChanges(runs, width_);
        // The order matters: -2 then +2 removes {8, 12} but brings {5, 15} back by way of {7, 13},
        // whereas +2 then -2 would keep both and close narrow gaps.
        for (size_t i = 0; i < operations.size(); ++i) {
            (operations[i] > 0 ? Dilate : Erode)(runs, width_, std::abs(operations[i]));
            changesOfStage[i + 1] += CountChanges(runs, width_);
        }
        AppendChanges(changePosList_, runs, width_);
    }
    for (int stage = 0; const unsigned changes : changesOfStage) Log_printf_("#ChangePos[%d]: %u\n", stage++, changes);
}

void BinaryImageProcessor::DecodeBinaryImage(cv::Mat& destination) const {
    const ElapsedScope scope("BinaryImageProcessor::DecodeBinaryImage");
    Log_printf_("%s(rows:%d cols:%d verticalScan:%d depth:%d fore:0x%X back:0x%X)\n", scope.Name(), pSrcImage_->rows,
                pSrcImage_->cols, verticalScan_, pSrcImage_->depth(), kWhite, kBlack);
    Decode(destination, kWhite);
}

void BinaryImageProcessor::DecodeBinaryImageAND(cv::Mat& destination) const {
    const ElapsedScope scope("BinaryImageProcessor::DecodeBinaryImageAND");
    Log_printf_("%s(rows:%d cols:%d verticalScan:%d depth:%d back:0x%X)\n", scope.Name(), pSrcImage_->rows,
                pSrcImage_->cols, verticalScan_, pSrcImage_->depth(), kBlack);
    // Without a foreground value DecodeLines leaves those pixels alone and paints only the
    // background black, so the destination keeps what is set in both images.
    Decode(destination, std::nullopt);
}

void BinaryImageProcessor::Decode(cv::Mat& destination, std::optional<uint8_t> foreground) const {
    Log_printf_("changePosList_size: %u\n", static_cast<unsigned>(changePosList_.size()));
    Log_memoryInfo_("FuncStart");
    CheckCodedSize();
    // Pixels survive this call only if size and depth already match. DecodeBinaryImageAND depends
    // on that, as it has to build on the destination's content.
    destination.create(pSrcImage_->size(), pSrcImage_->depth());
    switch (destination.depth()) {
        case CV_8U: DecodeLines<uint8_t>(destination, foreground); break;
        case CV_16S: DecodeLines<int16_t>(destination, foreground); break;
        default: CV_Assert(false);
    }
    Log_memoryInfo_("FuncEnd");
}

template <typename Pixel>
void BinaryImageProcessor::DecodeLines(cv::Mat& destination, std::optional<uint8_t> foreground) const {
    const Strides strides = ScanSetup(destination, verticalScan_);
    // One iterator runs through all lines. Each line was closed with its length, so the inner loop
    // ends exactly where the next line's positions begin.
    auto change = changePosList_.begin();
    for (int line = 0; line < height_; ++line) {
        Pixel* pixels = destination.ptr<Pixel>() + line * strides.across;
        bool isForeground = false;
        for (int start = 0; start < width_; isForeground = !isForeground) {
            const int end = *change++;
            // The condition asks whether there is a value, not whether it is zero, so black is
            // painted as well.
            if (const std::optional<uint8_t> value = isForeground ? foreground : kBlack) {
                for (int x = start; x < end; ++x) pixels[x * strides.along] = *value;
            }
            start = end;
        }
    }
}

// Stops with an exception if the source no longer has the size that was encoded; the stored
// positions would otherwise be painted in the wrong places.
void BinaryImageProcessor::CheckCodedSize() const {
    if (verticalScan_) {
        CV_Assert(width_ == pSrcImage_->rows);
        CV_Assert(height_ == pSrcImage_->cols);
    } else {
        CV_Assert(width_ == pSrcImage_->cols);
        CV_Assert(height_ == pSrcImage_->rows);
    }
}
