// From the edge lines of a chart to the centre lines of its columns and rows.

#include "chart/bars.h"
#include "chart/centerlinedetection.h"
#include "chart/chartprocessorbase.h"
#include "chart/patchlinefitter.h"
#include "diagnostics/logscope.h"

AlgoResult ChartProcessorBase::VerticalLineRecognition() {
    const ResultScope scope("ChartProcessorBase::VerticalLineRecognition");
    measLineEqList_ = RecognizeCenterLines(vertical_);
    return scope.ReturnUntimed(measLineEqList_.empty() ? AlgoResult::DETECT_NO_DATA : AlgoResult::SUCCESS);
}

AlgoResult ChartProcessorBase::HorizontalLineRecognition() {
    const ResultScope scope("ChartProcessorBase::HorizontalLineRecognition");
    railLineEqList_ = RecognizeCenterLines(horizontal_);
    return scope.ReturnUntimed(railLineEqList_.empty() ? AlgoResult::DETECT_NO_DATA : AlgoResult::SUCCESS);
}

/// In pixels of the sheet image. The two methods measure from the centre of the chart, where a line's intercept depends
/// least on its slope.
LineEquations ChartProcessorBase::RecognizeCenterLines(const Edges& edges) {
    if (edges.lines.empty()) return {};
    const LineEquations lines = chart_.edited || IsIsis() ? DetectCenterLines(edges) : FitCenterLines(edges);
    const cv::Point origin = chart_.quad.lt + ImageCentre();
    return MoveLineEquationsOrigin(lines, origin.x, origin.y);
}

LineEquations ChartProcessorBase::FitCenterLines(const Edges& edges) {
    const LineEquations lines = edges.detector.MakeLineEquations(edges.lines, ImageCentre());
    PatchLineFitter fitter(chart_, lines, edges.detector.Direction());
    if (!fitter.FitPatchLine(patchMetrics_)) return {};
    chart_.patchMetrics = patchMetrics_;
    LineEquations centres = fitter.GetCenterLines();
    DropExtrapolatedCentresOnBars(centres, lines, edges.bars);
    return centres;
}

LineEquations ChartProcessorBase::DetectCenterLines(const Edges& edges) {
    const auto found = CenterLineDetection::Exec(edges.detector, edges.lines, patchMetrics_, chart_.image.size());
    if (!found) return {};
    LineEquations lines = edges.detector.MakeLineEquations(found->lines, ImageCentre());
    if (edges.detector.Direction() == LineDirection::Horizontal) AdjustRailCount(lines, found->interval / kHoughResRho);
    return lines;
}
