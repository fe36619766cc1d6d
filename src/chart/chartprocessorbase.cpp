#include "chart/chartprocessorbase.h"

#include "chart/bars.h"
#include "chart/linescutapart.h"
#include "chart/patchcolourchecks.h"
#include "chart/patchmetricsanalyses.h"
#include "chart/steplesslines.h"
#include "diagnostics/logscope.h"
#include "geometry/rounding.h"
#include "imaging/imageprojection.h"

AlgoResult ChartProcessorBase::DoChartRecProcess() {
    DetectLines(EdgeFilterExt::DoEdgeFilterExt(chart_));
    AlgoResult result = VerticalLineRecognition();
    if (result == AlgoResult::SUCCESS) result = HorizontalLineRecognition();
    return result == AlgoResult::SUCCESS ? PostProcess() : result;
}

void ChartProcessorBase::DetectLines(const EdgeImages& images) {
    horizontal_.projection = ImageProjection(images.edgeImageH).CalcRowSums();
    vertical_.projection = ImageProjection(images.edgeImageV).CalcColumnSums();
    horizontal_.lines = horizontal_.detector.DetectLines(images.edgeImageH);
    vertical_.lines = vertical_.detector.DetectLines(images.edgeImageV);
    DropSteplessLines();
    FindBarsBetweenLines();
    patchMetrics_ =
        PatchMetricsAnalyses::Analyze(vertical_.lines, horizontal_.lines, {vertical_.bars, horizontal_.bars});
}

/// A bar beside the chart, such as a header touching a strip, can be as wide as a patch, and as common a width.
void ChartProcessorBase::FindBarsBetweenLines() {
    const LineEquations vertical = vertical_.detector.MakeLineEquations(vertical_.lines, {});
    const LineEquations horizontal = horizontal_.detector.MakeLineEquations(horizontal_.lines, {});
    vertical_.bars = FindBars(chart_.image, vertical, horizontal);
    horizontal_.bars = FindBars(chart_.image, horizontal, vertical);
}

/// The grain of a paper and the noise of a loud scan line up marks here and there inside a patch. Tall patches leave
/// room beyond the reach within which the line detection drops weak lines beside strong ones, and a line in the
/// middle of a patch would cut it into two halves, which the patch size and the fit would both take for patches.
void ChartProcessorBase::DropSteplessLines() {
    const LineEquations vertical = vertical_.detector.MakeLineEquations(vertical_.lines, {});
    const LineEquations horizontal = horizontal_.detector.MakeLineEquations(horizontal_.lines, {});
    const auto drop = [](HoughBins& lines, const std::vector<bool>& stepless) {
        for (size_t i = lines.size(); i-- > 0;) {
            if (stepless[i]) lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
        }
    };
    drop(vertical_.lines, FindSteplessLines(chart_.image, vertical, horizontal));
    drop(horizontal_.lines, FindSteplessLines(chart_.image, horizontal, vertical));
}

AlgoResult ChartProcessorBase::PostProcess() {
    const ResultScope scope("ChartProcessorBase::PostProcess");
    const cv::Size2d patchSize = GetAveragePatchSize();
    chart_.patchMetrics = patchMetrics_;
    chart_.railLineEqList_ = railLineEqList_;
    chart_.measLineEqList_ = measLineEqList_;
    Log_printf_("measLineEqList_[%zu] railLineEqList_[%zu]\n", measLineEqList_.size(), railLineEqList_.size());

    const bool hasPatchSize = patchMetrics_.patchWidth.mean != 0 && patchMetrics_.patchHeight.mean != 0;
    if (!hasPatchSize && !IsIsis()) return scope.Return(AlgoResult::DETECT_NO_DATA);

    const int8_t confidence = CalcConfidence();
    Log_printf_("CalcConfidence -> %d\n", confidence);
    if (railLineEqList_.empty() || measLineEqList_.empty()) return scope.Return(AlgoResult::DETECT_NO_DATA);

    const AlgoResult result = CreatePatchList({Truncate(patchSize.width), Truncate(patchSize.height)}, confidence);
    EvaluateOutmostPatchConfidence(chart_.patchList, wholeImage_.image);
    if (result == AlgoResult::SUCCESS) FlagLinesCutApart(chart_.patchList, wholeImage_.image);
    Log_timestamp_();
    Log_puts_("\n");
    return scope.Return(result);
}
