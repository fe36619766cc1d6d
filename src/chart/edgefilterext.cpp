#include "chart/edgefilterext.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "chart/patchpitch.h"
#include "diagnostics/algoresult.h"
#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "geometry/parameters.h"
#include "imaging/edgefilter.h"
#include "imaging/edgeimagebinarization.h"
#include "imaging/linethinning.h"
#include "imaging/morphologicalfilter.h"
#include "imaging/parallelblocks.h"
#include "imaging/utilfuncs.h"

namespace EdgeFilterExt {
namespace {

/// How strong and how long an edge must be.
struct Strictness {
    uint16_t binThres;  ///< In grey levels.
    int numErode;       ///< The pixels taken from either end.
};

/// Regular gaps between the patches across the edges raise the threshold; those along the edges, the length.
Strictness ChooseStrictness(Axis along, bool isRegularAcross, bool isRegularAlong) {
    constexpr uint16_t kThreshold = 3;
    constexpr uint16_t kRegularThreshold = 10;
    const int erode = along == Axis::X ? gl_nEdgeErodeX : gl_nEdgeErodeY;
    const int regularErode = along == Axis::X ? gl_nEdgeErodeRegularX : gl_nEdgeErodeRegularY;
    return {isRegularAcross ? kRegularThreshold : kThreshold, isRegularAlong ? regularErode : erode};
}

/// The pixels at which the grey level steps by the threshold or more across an edge along the axis of the filter.
struct Steps {
    cv::Mat marks;      ///< Cleared where the sign of the step changes across the edge.
    cv::Mat opposites;  ///< Those cleared marks, but for any at which the sign changes along the edge too.
};

Steps MarkSteps(const cv::Mat& image, Axis along, uint16_t threshold) {
    constexpr int kAveragedPixels = 3;
    const Axis across = OtherAxis(along);
    const int distance = (along == Axis::X ? gl_nEdgeFilterSizeH : gl_nEdgeFilterSizeV) - 1;
    const cv::Mat steps = DiffFilter(AveFilter(image, kAveragedPixels, across), across, distance);
    const EdgeImageBinarization binarization(threshold);
    Steps marked = {binarization.Exec(steps, across, kWhite), {}};
    cv::subtract(binarization.Exec(steps, along, kWhite), marked.marks, marked.opposites);
    return marked;
}

/// The same, band by band, so that the wide intermediate pixels stay in the cache.
Steps MarkStepsInBands(const cv::Mat& image, Axis along, uint16_t threshold) {
    constexpr int kBandRows = 48;
    // Rows: one averaged on either side, half the filter's size, and the neighbour each mark is compared with.
    constexpr int kFilterReach = 1 + gl_nEdgeFilterSizeH / 2 + 1;
    Steps marked = {cv::Mat(image.size(), CV_8UC1), cv::Mat(image.size(), CV_8UC1)};
    ParallelForBlocks(image.rows, kBandRows, [&](const cv::Range& rows) {
        const int top = std::max(rows.start - kFilterReach, 0);
        const cv::Mat band = image.rowRange(top, std::min(rows.end + kFilterReach, image.rows));
        const Steps inBand = MarkSteps(band, along, threshold);
        inBand.marks.rowRange(rows - top).copyTo(marked.marks.rowRange(rows));
        inBand.opposites.rowRange(rows - top).copyTo(marked.opposites.rowRange(rows));
    });
    return marked;
}

/// The pixels of `candidates` that lie in runs of `wide` along the rows shorter than `length`, added to `marks`.
void AddThoseInShortRunsAlongRows(const cv::Mat& wide, const cv::Mat& candidates, int length, cv::Mat& marks) {
    cv::parallel_for_(cv::Range(0, wide.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const uint8_t* run = wide.ptr(y);
            const uint8_t* candidate = candidates.ptr(y);
            uint8_t* mark = marks.ptr(y);
            for (int x = 0; x < wide.cols;) {
                if (run[x] == 0) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < wide.cols && run[x] != 0) ++x;
                if (x - start >= length) continue;
                for (int i = start; i < x; ++i) mark[i] |= candidate[i];
            }
        }
    });
}

/// The same along the columns, a block of columns at a time: each run's length is counted going down and handed back
/// up.
void AddThoseInShortRunsAlongColumns(const cv::Mat& wide, const cv::Mat& candidates, int length, cv::Mat& marks) {
    constexpr int kBlockColumns = 64;
    ParallelForBlocks(wide.cols, kBlockColumns, [&](const cv::Range& cols) {
        cv::Mat1w runs(wide.rows, cols.size());
        std::vector<uint16_t> count(cols.size(), 0);
        for (int y = 0; y < wide.rows; ++y) {
            const uint8_t* run = wide.ptr(y) + cols.start;
            uint16_t* counted = runs[y];
            for (int i = 0; i < cols.size(); ++i) {
                count[i] = run[i] != 0 ? cv::saturate_cast<uint16_t>(count[i] + 1) : 0;
                counted[i] = count[i];
            }
        }
        for (int y = wide.rows - 1; y >= 0; --y) {
            const uint16_t* counted = runs[y];
            const uint16_t* below = y + 1 < wide.rows ? runs[y + 1] : nullptr;
            const uint8_t* candidate = candidates.ptr(y) + cols.start;
            uint8_t* mark = marks.ptr(y) + cols.start;
            for (int i = 0; i < cols.size(); ++i) {
                if (counted[i] != 0 && (below == nullptr || below[i] == 0)) count[i] = counted[i];
                if (counted[i] != 0 && count[i] < length) mark[i] |= candidate[i];
            }
        }
    });
}

/// A spacer narrower than the filter's reach joins its two steps into one run of marks, which thinning would turn into
/// a line down its middle. The sign changes across it, so the marks are cleared where it does, which parts the two
/// edges. A letter's stroke, or noise on the faint flank of an ordinary step, changes sign across too, but only for a
/// short way, and so parted would draw lines of its own beside a patch's edge. Those marks are put back: a spacer runs
/// along a whole side of a patch.
cv::Mat KeepPartedAlongSpacersOnly(const Steps& marked, Axis along) {
    constexpr int kWander = 3;  // pixels across, within which the middle of a spacer moves with the noise
    const bool isAlongX = along == Axis::X;
    cv::Mat wide;
    cv::dilate(marked.opposites, wide, cv::Mat::ones(isAlongX ? kWander : 1, isAlongX ? 1 : kWander, CV_8UC1));
    cv::Mat marks = marked.marks.clone();
    if (isAlongX) {
        AddThoseInShortRunsAlongRows(wide, marked.opposites, gl_nPatchWidthMin, marks);
    } else {
        AddThoseInShortRunsAlongColumns(wide, marked.opposites, gl_nPatchHeightMin, marks);
    }
    return marks;
}

/// The edges that run along the axis `along`.
cv::Mat ExecEdgeFilter(const cv::Mat& image, Axis along, const Strictness& strictness) {
    const ElapsedScope scope(along == Axis::X ? "ExecEdgeFilterHorizontal" : "ExecEdgeFilterVertical");
    Log_printf_("%s(binThres:%d numErode:%d)\n", scope.Name(), strictness.binThres, strictness.numErode);
    const Stopwatch stopwatch;
    const auto logStep = [&](const char* step) {
        Log_printf_("after %s (elapsed: %G(s))\n", step, stopwatch.Seconds());
    };

    cv::Mat edges = KeepPartedAlongSpacersOnly(MarkStepsInBands(image, along, strictness.binThres), along);
    for (const char* step : {"AveFilter", "DiffFilter", "Binarization"}) logStep(step);
    MorphologicalFilter::Erode(edges, along, strictness.numErode);
    logStep("MorphologicalFilter");
    LineThinning(edges, OtherAxis(along));
    logStep("LineThinning");
    return edges;
}

cv::Mat EdgeFilter(const ChartImageBase& chart, Axis along, const Strictness& strictness) {
    const ElapsedScope scope(along == Axis::X ? "EdgeFilterExt::EdgeFilterHorizontal"
                                              : "EdgeFilterExt::EdgeFilterVertical");
    Log_printf_("%s(ChartID:%d) start\n", scope.Name(), chart.id);
    Log_memoryInfo_("Func start");
    cv::Mat edges = ExecEdgeFilter(chart.image, along, strictness);
    Log_memoryInfo_("Func end");
    return edges;
}

}  // namespace

EdgeImages DoEdgeFilterExt(const ChartImageBase& chart) {
    const ResultScope scope("EdgeFilterExt::DoEdgeFilterExt", "(ChartID:%d)", chart.id);
    Log_memoryInfo_();
    const bool hasRegularRows = CheckPatchPitch(chart, Axis::Y);
    const bool hasRegularColumns = CheckPatchPitch(chart, Axis::X);

    EdgeImages images;
    images.edgeImageH = EdgeFilter(chart, Axis::X, ChooseStrictness(Axis::X, hasRegularRows, hasRegularColumns));
    images.edgeImageV = EdgeFilter(chart, Axis::Y, ChooseStrictness(Axis::Y, hasRegularColumns, hasRegularRows));

    constexpr int kSuccess = static_cast<int>(AlgoResult::SUCCESS);
    Log_printf_("%s(ChartID:%d) -> retV:%d retH:%d (elapsed: %G(s))\n", scope.Name(), chart.id, kSuccess, kSuccess,
                scope.Seconds());
    return images;
}

}  // namespace EdgeFilterExt
