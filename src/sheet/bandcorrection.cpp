// PatchPosExtractor: following the sheet while it is measured.

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "imaging/drawing.h"
#include "patchposextractor.h"
#include "sheet/sheetoverlay.h"

// The measurement runs inside `barrier_`, which is cleared first, and each call logs its own
// entry, memory and outcome, so two calls can be told apart in the log.
BandPoints PatchPosExtractor::MeasureLocalImageMisalignment(const CapturedBand& band, BandCorrection correction) {
    Log_puts_("\n");
    Log_elapsed_();
    const ResultScope scope("PatchPosExtractor::MeasureLocalImageMisalignment", "(width:%u Y:%d-%d flgs:0x%X)",
                            band.width, band.yStart, band.yEnd, correction == BandCorrection::Skip);
    barrier_.Clear();

    BandPoints measured;
    Log_memoryInfo_();
    // The lambda fills the whole of `measured`, its result included. Only then is the value
    // returned by Run stored over that result, so the caller and the log both get what the barrier
    // reports.
    measured.result = barrier_.Run(scope.Name(), [&] {
        measured = localImageProcessing_.MeasureMisalignment(DescribeForMeasurement(), band, correction);
        return measured.result;
    });
    Log_memoryInfo_();

    scope.Return(measured.result);
    Log_elapsed_();
    Log_puts_("\n");
    return measured;
}

MeasuredSheet PatchPosExtractor::DescribeForMeasurement() {
    // Without transforms the identity is used, so chart coordinates are then taken as image
    // coordinates.
    const cv::Matx23d chartToCis = transforms_ ? transforms_->m1 : cv::Matx23d::eye();
    // `chartToCis` is captured by value because the lambda leaves this function inside the
    // returned structure. `this` is captured too, so the lambda must not be called after the
    // extractor is gone.
    const auto drawOutlines = [this, chartToCis](cv::Mat& image) {
        DrawChartPaperOverlay(image, *this, kColourBlue);
        DrawChartAreasOnLocalImage(image, wholeChartList_, patchLists_, chartToCis);
    };
    return {.cisImage = GetRawImage(),
            .patchLists = patchLists_,
            .sequence = Sequence(),
            .limits = sequencerParams_,
            .charts = wholeChartList_,
            .chartToCis = chartToCis,
            .drawOutlines = drawOutlines};
}
