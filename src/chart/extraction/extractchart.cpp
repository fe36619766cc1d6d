/*
 * Runs the chart extractors over one labelled sheet in a fixed order, with the labeling and the
 * chart list as shared state. iSis and standard charts come first and decide whether there is
 * anything to go on with. The fragments they leave are then collected, isolation and strip charts
 * are formed from the charts in the list, and at the end each chart is cut again with a rim.
 */
#include "chart/extraction/extractchart.h"

#include "chart/chartmerge.h"
#include "chart/extraction/isolationchartextractor.h"
#include "chart/extraction/stdchartextractor.h"
#include "chart/extraction/stripchartextractor.h"
#include "chart/isis/isischartextractor.h"
#include "diagnostics/logscope.h"

AlgoResult ExtractChart::DoChartExtraction() {
    const ResultScope scope("ExtractChart::DoChartExtraction");
    const AlgoResult result = PreProcess();
    if (result == AlgoResult::SUCCESS) {
        EachChartProcess();
        PostProcess();
    }
    return scope.ReturnUntimed(result);
}

AlgoResult ExtractChart::PreProcess() {
    const ResultScope scope("ExtractChart::PreProcess");
    const AlgoResult result = ExtractIsisAndStdCharts();
    if (result == AlgoResult::SUCCESS) {
        // Comes after the standard charts have taken their areas, so hooks and gaps are sought
        // among what those left.
        fragments_ = {DetectHookArea::DoHookAreaDetection(labeling_), DetectGapArea::DoGapAreaDetection(labeling_)};
        MergeOverlappingCharts(sheet_, charts_);
    }
    labeling_.PrintAreaList("after ExtractChart::PreProcess");
    Log_printf_("%s -> %s (#ValidLabelAreas:%zu #ExtractedCharts:%zu)\n", scope.Name(), GetAlgoResultName(result),
                labeling_.CountValidAreas(), charts_.Number());
    return result;
}

AlgoResult ExtractChart::ExtractIsisAndStdCharts() {
    iSisChartExtractor isis(sheet_, labeling_, context_);
    const AlgoResult result = isis.ExtractChart(charts_);
    // Without an iSis chart the sheet fails only in matrix mode; otherwise standard charts alone
    // may still fill the list.
    if (result != AlgoResult::SUCCESS && context_.isMatrixMode) return result;
    isis.DeleteImageInsideOfiSisArea(charts_);
    isis.DeleteImageSurroundingiSisArea(charts_);

    StdChartExtractor(sheet_, labeling_).ExtractChart(charts_);
    return charts_.IsEmpty() ? AlgoResult::AREA_NOT_FOUND : AlgoResult::SUCCESS;
}

void ExtractChart::EachChartProcess() {
    const ResultScope scope("ExtractChart::EachChartProcess");
    // The result is dropped, since it only tells whether isolation charts were merged, and the
    // strips are processed either way.
    IsolationChartExtractor(sheet_, labeling_, fragments_.hooks).ExtractChart(charts_);
    // Receives a copy of the fragments, so hooks that an isolation chart has grown over are still
    // offered to the strips.
    StripChartExtractor(sheet_, labeling_, context_, fragments_).ExtractChart(charts_);
    Log_printf_("%s -> %s (const)\n", scope.Name(), GetAlgoResultName(AlgoResult::SUCCESS));
}

void ExtractChart::PostProcess() {
    for (size_t i = 0; i < charts_.Number(); ++i) {
        ChartImageBase& chart = *charts_.GetAt(i);
        const cv::Rect area = chart.quad.BoundingBox().Rect();
        Log_printf_("[%zu] ", i);
        PrintQuad(chart.quad, "clipRect", "");
        Log_printf_(" areaRect[X:%d Y:%d W:%d H:%d]\n", area.x, area.y, area.width, area.height);
        chart.CutFrom(sheet_, AddPaperRim(area, sheet_.image.size()));
    }
    Log_printf_("%s end\n", "ExtractChart::PostProcess");
}
