#include "chart/chartprocessorbase.h"

#include "chart/edgefilterext.h"
#include "chart/patchcolourchecks.h"
#include "chart/patchmetricsanalyses.h"
#include "diagnostics/logscope.h"
#include "geometry/rounding.h"
#include "imaging/imageprojection.h"

AlgoResult ChartProcessorBase::DoChartRecProcess() {
    CreateEdgeImages();
    const AlgoResult result = DetectLines();
    return result == AlgoResult::SUCCESS ? PostProcess() : result;
}

void ChartProcessorBase::CreateEdgeImages() {
    const EdgeImages images = EdgeFilterExt::DoEdgeFilterExt(chart_);
    vertical_.image = images.edgeImageV;
    horizontal_.image = images.edgeImageH;
    vertical_.projection = ImageProjection(vertical_.image).CalcColumnSums();
    horizontal_.projection = ImageProjection(horizontal_.image).CalcRowSums();
}

AlgoResult ChartProcessorBase::DetectLines() {
    horizontal_.lines = horizontal_.detector.DetectLines(horizontal_.image);
    vertical_.lines = vertical_.detector.DetectLines(vertical_.image);
    patchMetrics_ = PatchMetricsAnalyses::Analyze(vertical_.lines, horizontal_.lines);

    const AlgoResult result = VerticalLineRecognition();
    return result == AlgoResult::SUCCESS ? HorizontalLineRecognition() : result;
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
    Log_timestamp_();
    Log_puts_("\n");
    return scope.Return(result);
}
