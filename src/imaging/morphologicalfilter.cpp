/*
 * Erodes and dilates an image in place along one axis, by minimum and maximum over a sliding
 * window. The image is cut into bands of whole lines, and each band goes through erosion, dilation
 * and a second erosion before it is done. Bands are views of the image, so the results land in it
 * directly. For both axes together, two independent runs are combined by their maximum, so a pixel
 * stays bright if either direction keeps it.
 */
#include "imaging/morphologicalfilter.h"

#include <algorithm>
#include <utility>

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "imaging/largeimage.h"
#include "imaging/parallelblocks.h"

namespace MorphologicalFilter {
namespace {

using Extremum = void (*)(const cv::Mat&, const cv::Mat&, cv::Mat&);

int Length(const cv::Mat& image, Axis axis) { return axis == Axis::X ? image.cols : image.rows; }

// The slice shares its pixels with `image`; writing to it changes the image.
cv::Mat Slice(const cv::Mat& image, Axis axis, int start, int length) {
    return axis == Axis::X ? image.colRange(start, start + length) : image.rowRange(start, start + length);
}

/// Gives each pixel the extremum of the pixels up to `radius` away. Every pass doubles the reach, so a long line costs
/// little more than a short one.
void FilterLine(cv::Mat& band, Axis axis, int radius, Extremum extremum) {
    if (radius <= 0) return;
    const cv::Point pad = axis == Axis::X ? cv::Point(radius, 0) : cv::Point(0, radius);
    cv::Mat from;
    // Repeating the edge pixel brings no new value into a window, so windows in effect end at the
    // border. The isolated flag matters if the image is itself a view of a larger one, whose
    // pixels OpenCV would otherwise use as padding.
    cv::copyMakeBorder(band, from, pad.y, pad.y, pad.x, pad.x, cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
    cv::Mat to(from.size(), from.type());

    const int window = 2 * radius + 1;
    for (int covered = 1; covered < window;) {
        // Position i of `from` holds the extremum of the `covered` pixels from i onwards. The last
        // shift is cut short so that the two halves overlap, which does not change a minimum or
        // maximum. Radius 3 needs a window of 7: shifts of 1, 2 and 3 cover 2, 4 and then 7
        // pixels.
        const int shift = std::min(covered, window - covered);
        covered += shift;
        const int length = Length(from, axis) - covered + 1;
        // In the last pass the padding is used up and `length` equals that of the band, so the
        // result fits the band exactly and is written straight into it.
        cv::Mat result = covered == window ? band : Slice(to, axis, 0, length);
        extremum(Slice(from, axis, 0, length), Slice(from, axis, shift, length), result);
        std::swap(from, to);
    }
}

/// Lines do not affect each other, so all steps run on one band of them while it is in the cache.
void Filter(cv::Mat& image, Axis axis, const Steps& steps) {
    CV_Assert(!image.empty() && image.channels() == 1);
    const int linesPerBand = axis == Axis::X ? 16 : 64;
    const Axis across = OtherAxis(axis);
    ParallelForBlocks(Length(image, across), linesPerBand, [&](const cv::Range& lines) {
        cv::Mat band = Slice(image, across, lines.start, lines.size());
        // Minimum and maximum leave a band of zeros as it is, so the steps can be skipped.
        if (cv::countNonZero(band) == 0) return;
        FilterLine(band, axis, steps.erode1, cv::min);
        FilterLine(band, axis, steps.dilate1, cv::max);
        FilterLine(band, axis, steps.erode2, cv::min);
    });
}

class FilterScope : ElapsedScope {
public:
    // With null `steps`, as for a plain erosion, the log line leaves out the counts.
    FilterScope(const char* name, const cv::Mat& image, const Steps* steps) : ElapsedScope(name) {
        Log_printf_("%s(rows:%d cols:%d depth:%d ch:%d", name, image.rows, image.cols, image.depth(), image.channels());
        if (steps != nullptr) {
            Log_printf_(" #erode1:%d #dilate1:%d #erode2:%d", steps->erode1, steps->dilate1, steps->erode2);
        }
        Log_puts_(")\n");
        Log_memoryInfo_("FuncStart");
    }
    ~FilterScope() { Log_memoryInfo_("FuncEnd"); }
};

const char* NameOf(Axis axis) {
    return axis == Axis::X ? "MorphologicalFilter::ExecDirectionX" : "MorphologicalFilter::ExecDirectionY";
}

}  // namespace

void Erode(cv::Mat& image, Axis axis, int count) {
    const FilterScope scope(NameOf(axis), image, nullptr);
    Filter(image, axis, {.erode1 = count});
}

void ExecDirection(cv::Mat& image, Axis axis, const Steps& steps) {
    const FilterScope scope(NameOf(axis), image, &steps);
    Filter(image, axis, steps);
}

void ExecDirectionXY(cv::Mat& image, const Steps& steps) {
    const FilterScope scope("MorphologicalFilter::ExecDirectionXY", image, &steps);
    // The copy must be taken before the run along Y overwrites `image`, so that both runs start
    // from the same pixels.
    cv::Mat alongRows = CloneLargeImage(image);
    ExecDirectionX(alongRows, steps);
    ExecDirectionY(image, steps);
    cv::max(alongRows, image, image);
}

}  // namespace MorphologicalFilter
