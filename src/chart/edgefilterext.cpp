#include "chart/edgefilterext.h"

#include <algorithm>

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

/// Marks the pixels at which the grey level steps by `threshold` or more across an edge along the axis `along`.
cv::Mat MarkSteps(const cv::Mat& image, Axis along, uint16_t threshold) {
    constexpr int kAveragedPixels = 3;
    const Axis across = OtherAxis(along);
    const int distance = (along == Axis::X ? gl_nEdgeFilterSizeH : gl_nEdgeFilterSizeV) - 1;
    const cv::Mat steps = DiffFilter(AveFilter(image, kAveragedPixels, across), across, distance);
    // A spacer narrower than the filter's reach joins its two steps into one run of marks, which thinning would turn
    // into a line down its middle. The sign changes across it, so clearing such pixels across the edges parts them.
    return EdgeImageBinarization(threshold).Exec(steps, across, kWhite);
}

/// The same, band by band, so that the wide intermediate pixels stay in the cache.
cv::Mat MarkStepsInBands(const cv::Mat& image, Axis along, uint16_t threshold) {
    constexpr int kBandRows = 48;
    // Rows: one averaged on either side, half the filter's size, and the neighbour each mark is parted against.
    constexpr int kFilterReach = 1 + gl_nEdgeFilterSizeH / 2 + 1;
    cv::Mat marks(image.size(), CV_8UC1);
    ParallelForBlocks(image.rows, kBandRows, [&](const cv::Range& rows) {
        const int top = std::max(rows.start - kFilterReach, 0);
        const cv::Mat band = image.rowRange(top, std::min(rows.end + kFilterReach, image.rows));
        MarkSteps(band, along, threshold).rowRange(rows - top).copyTo(marks.rowRange(rows));
    });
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

    cv::Mat edges = MarkStepsInBands(image, along, strictness.binThres);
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
