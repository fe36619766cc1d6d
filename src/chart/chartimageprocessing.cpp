/*
 * Recognizes all charts of a sheet and condenses their results into one. DoChartRecognition first
 * reads each chart by itself through the processor that CreateChartProcessor picks for its type.
 * It then hands RecognizeChart on to JoinPiecesOfOneChart as a callback, and passes the areas
 * still unread to FlagPiecesOfOneChart. Recognition can change a chart's type, so later steps see
 * a different set of valid charts.
 */
#include "chart/chartimageprocessing.h"

#include "chart/chartpieces.h"
#include "chart/isis/isischartprocessor.h"
#include "chart/piecejoining.h"
#include "diagnostics/logscope.h"

namespace {

void LogTimeLine() {
    Log_timestamp_();
    Log_puts_("\n");
}

AlgoResult RecognizeChart(ChartImageBase& chart, const VQImageBase& wholeImage) {
    const auto processor = CreateChartProcessor(chart, wholeImage);
    // A type without a processor is skipped with a result that weighs nothing for the sheet.
    if (!processor) return AlgoResult::AREA_NOT_FOUND;

    Log_puts_("\n");
    Log_timestamp_();
    Log_printf_("\nProcessing Chart(ID:%u Type:%d Edited:%d) **********\n", chart.id, static_cast<int>(chart.chartType),
                chart.edited);
    const AlgoResult result = processor->DoChartRecProcess();
    // With the type None, HasValidType turns false, and the chart no longer takes part in the
    // result.
    if (result == AlgoResult::DETECT_NO_DATA) chart.chartType = ChartType::None;
    Log_printf_("DoChartRecProcess -> %s\n", GetAlgoResultName(result));
    LogTimeLine();
    return result;
}

/// How much a chart's result says about the sheet.
int Weight(AlgoResult result) {
    // One success outweighs every error, and a specific error outweighs the general FAILURE:
    // FAILURE, SUCCESS and DETECT_NO_DATA together give SUCCESS.
    switch (result) {
        case AlgoResult::AREA_NOT_FOUND:
        case AlgoResult::DETECT_NO_DATA: return 0;
        case AlgoResult::FAILURE: return 1;
        case AlgoResult::SUCCESS: return 3;
        default: return 2;
    }
}

}  // namespace

std::unique_ptr<ChartProcessorBase> CreateChartProcessor(ChartImageBase& chart, const VQImageBase& wholeImage) {
    switch (chart.chartType) {
        case ChartType::iSis:
            // The cast throws std::bad_cast when the type says iSis but the object is of another
            // class, so type and class must be changed together, as CreateChartImage does.
            return std::make_unique<iSisChartProcessor>(dynamic_cast<iSisChartImage&>(chart), wholeImage);
        case ChartType::Standard:
        case ChartType::Strip:
        case ChartType::Isolation:
        case ChartType::Solid: return std::make_unique<ChartProcessorBase>(chart, wholeImage);
        default: return nullptr;
    }
}

AlgoResult ChartImageProcessing::DoChartRecognition(ChartImageList& charts, const ChartImageBase& wholeImage,
                                                    std::span<const Bounds> unreadAreas) {
    const ResultScope scope("ChartImageProcessing::DoChartRecognition", "(edited:%d)", wholeImage.edited);
    AlgoResult sheetResult = AlgoResult::AREA_NOT_FOUND;
    for (const auto& chart : charts) {
        // Only ever sets the flag: a chart already marked as edited stays so on an unedited sheet.
        // It must be set before recognition, which gets the chart with it.
        if (wholeImage.edited) chart->edited = true;
        const AlgoResult result = RecognizeChart(*chart, wholeImage);
        // Only a greater weight replaces the result, so the first of equals stays. A sheet without
        // charts, or with DETECT_NO_DATA from all of them, returns AREA_NOT_FOUND.
        if (Weight(result) > Weight(sheetResult)) sheetResult = result;
    }
    const std::vector<Bounds> leftUnread = JoinPiecesOfOneChart(
        charts, unreadAreas, wholeImage, [&](ChartImageBase& chart) { return RecognizeChart(chart, wholeImage); });
    FlagPiecesOfOneChart(charts, leftUnread, wholeImage.edited);
    scope.ReturnUntimed(sheetResult);
    Log_puts_("Processing Chart Done **********\n\n");
    LogTimeLine();
    return sheetResult;
}
