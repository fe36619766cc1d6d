// PatchPosExtractor: from the image of a sheet to its patches, without a chart definition.

#include "chart/chartimageprocessing.h"
#include "chart/extraction/extractchart.h"
#include "chart/isis/isischartimage.h"
#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "geometry/parameters.h"
#include "patchposextractor.h"
#include "sheet/patchareas.h"

namespace {

constexpr const char* kDetect = "PatchPosExtractor::DetectPatchForWholeImage";

// Writes the start time, the mode and the memory in use. With a matrix, the columns go out as
// ChartParam[0] and the rows as ChartParam[1].
void LogStart(const std::optional<ChartMatrix>& matrix) {
    constexpr int kImageTypeNormal = 0;
    constexpr int kImageTypeMatrix = 3;
    Log_timeCsv_(kDetect, "start");
    Log_puts_("\n");
    Log_elapsed_();
    Log_printf_("%s(maxAreas:%u minCofidence:%d imageType:%d) start\n", kDetect, kMaxAreas, kMinConfidence,
                matrix ? kImageTypeMatrix : kImageTypeNormal);
    if (matrix) {
        unsigned index = 0;
        for (const double value : {matrix->cols, matrix->rows}) Log_printf_("ChartParam[%u]: %G\n", index++, value);
    }
    Log_memoryInfo_();
}

void LogEnd(AlgoResult result, double seconds) {
    Log_memoryInfo_();
    Log_printf_("%s -> %s (elapsed: %G(s))\n", kDetect, GetAlgoResultName(result), seconds);
    Log_elapsed_();
    Log_puts_("\n");
    Log_flush_();
    Log_timeCsv_(kDetect, "end");
}

/// A chart that is larger than the scan is rejected instead.
void ApplyMatrix(iSisChartImage& chart, const ChartMatrix& matrix, const VQImageBase& sheet) {
    // The quad's side lengths are used, not its bounding box, so a tilted chart does not count as
    // larger than it is.
    const cv::Size size = CalcQuadSideLengths(chart.quad);
    if (size.width > sheet.width || size.height > sheet.height) {
        Log_printf_("iSisChart[ID:%d] invalid size: width: %d, height: %d\n", chart.id, size.width, size.height);
        chart.chartType = ChartType::InvalidSize;
        return;
    }
    Log_printf_("iSisPositioningBar %s\n", GetBarPosName(chart.bar.position));
    // A count of zero or less leaves the chart's own number: 10 columns and 0 rows set the columns
    // and keep the rows.
    if (matrix.cols > 0) chart.NumColsAsDef = matrix.cols;
    if (matrix.rows > 0) chart.NumRowsAsDef = matrix.rows;
    Log_printf_("iSisChart[ID:%d NumRowsAsDef:%d NumColsAsDef:%d]\n", chart.id, chart.NumRowsAsDef, chart.NumColsAsDef);
}

void ApplyMatrixToIsisCharts(ChartImageList& charts, const ChartMatrix& matrix, const VQImageBase& sheet) {
    Log_printf_("wholeChartList_.Number(): %d\n", static_cast<int>(charts.Number()));
    for (const auto& chart : charts) {
        // The cast gives null for charts of other classes. The type is checked as well, since a
        // chart of this class can carry another type, such as InvalidSize.
        auto* isisChart = dynamic_cast<iSisChartImage*>(chart.get());
        if (isisChart != nullptr && chart->chartType == ChartType::iSis) ApplyMatrix(*isisChart, matrix, sheet);
    }
}

/// The areas of print, each large enough for a chart, that the extraction left on the labels without taking them for
/// one: too sparse, where most of a chart's patches are pale tints close to the paper.
std::vector<Bounds> UnreadAreas(const AreaLabeling& labeling) {
    std::vector<Bounds> areas;
    for (const LabelArea& area : labeling.AreaList()) {
        // Both sides and the pixel count must reach their minimum: a long thin line fails on a
        // side, a large box with little print in it on the count.
        const bool isChartSized = area.box.width >= gl_nPatchWidthMin && area.box.height >= gl_nPatchHeightMin &&
                                  area.pixelCount >= gl_nChartAreaMin;
        if (area.IsValid() && isChartSized) areas.push_back(Bounds::Of(area.box));
    }
    return areas;
}

}  // namespace

// Two steps run through the barrier, the detection and the parking of the raw image. The second
// runs whatever the first gave, and its failure is logged without changing the returned result.
AlgoResult PatchPosExtractor::DetectPatchForWholeImage(const std::optional<ChartMatrix>& matrix) {
    const Stopwatch stopwatch;
    barrier_.Clear();
    LogStart(matrix);
    // The raw image's file is written meanwhile, and is waited for before the call returns.
    StartRawImageWrite();
    AlgoResult result = barrier_.Run(kDetect, [&] { return DetectPatches(matrix); });

    // The file only spares memory: when it cannot be written, the raw image stays in memory and the sheet goes on.
    const AlgoResult parking = barrier_.Run(
        kDetect, [&] { return SaveAndReleaseRawImage() ? AlgoResult::SUCCESS : AlgoResult::FILE_WRITE_ERROR; });
    if (parking != AlgoResult::SUCCESS) Log_puts_("rawImage_ stays in memory.\n");
    Log_timeCsv_(kDetect, "SaveAndReleaseRawImage done");
    LogEnd(result, stopwatch.Seconds());
    return result;
}

// The steps depend on their order: pre-processing, extraction, matrix, unread areas, recognition,
// patch lists, sequence. A failure up to the extraction ends the run with its result; after that
// the patch lists decide.
AlgoResult PatchPosExtractor::DetectPatches(const std::optional<ChartMatrix>& matrix) {
    if (cisWholeImage_.image.empty()) return AlgoResult::CIS_IMAGE_NOT_SET;
    // Ids start afresh for each sheet, because they serve as indexes into the patch lists, as in
    // DrawChartListOverlay.
    ChartImageList::ResetIdCounter();
    AlgoResult result = PreProcess();
    if (result != AlgoResult::SUCCESS) return result;
    Log_timeCsv_(kDetect, "PreProcess done");

    result = DoChartExtraction(matrix.has_value());
    if (result != AlgoResult::SUCCESS) return result;
    // The given numbers of rows and columns must be in the charts before the recognition gets
    // them.
    if (matrix) ApplyMatrixToIsisCharts(wholeChartList_, *matrix, cisWholeImage_);

    // Collected now because the labels are cleared next, before the recognition that is given
    // these areas.
    const std::vector<Bounds> unreadAreas = UnreadAreas(labelingImage_);
    Log_memoryInfo_("Before labelingImage_.Release()");
    labelingImage_.Clear();
    Log_memoryInfo_("After labelingImage_.Release()");

    // The result is kept but not acted on yet. Charts that were recognised still give patch lists,
    // and with at least one list the call succeeds even if the recognition reported a failure;
    // with none, the recognition's result is returned.
    result = DoChartRecognition(unreadAreas);
    MakePatchLists();
    Log_timeCsv_(kDetect, "MakePatchLists done");
    if (patchLists_.empty()) return result;

    CheckPatchAreaOverlap(wholeChartList_, patchLists_);
    Log_timeCsv_(kDetect, "CheckPatchAreaOverlap done");
    // Runs with the default limits; whether a sequence was found does not alter the result.
    OptimizeSequence(MeasurementSequencerParams{});
    Log_timeCsv_(kDetect, "OptimizeSequence done");
    return AlgoResult::SUCCESS;
}

AlgoResult PatchPosExtractor::DoChartExtraction(bool isMatrixMode) {
    // transforms_ is dereferenced for both matrices, so it must be set by the time PreProcess has
    // succeeded.
    const DetectionContext context{.isMatrixMode = isMatrixMode,
                                   .cisWidth = rawImageSize_.width,
                                   .paperOnCis = GetChartPaperOnCis().paperRect,
                                   .wholeToCis = transforms_->m1,
                                   .cisToWhole = transforms_->m2};
    const AlgoResult result =
        ExtractChart(cisWholeImage_, GetAreaLabeling(), wholeChartList_, context).DoChartExtraction();
    Log_timeCsv_(kDetect, "DoChartExtraction done");
    return result;
}

AlgoResult PatchPosExtractor::DoChartRecognition(std::span<const Bounds> unreadAreas) {
    Log_timeCsv_(kDetect, "DoChartRecognition start");
    const AlgoResult result = ChartImageProcessing::DoChartRecognition(wholeChartList_, cisWholeImage_, unreadAreas);
    Log_timeCsv_(kDetect, "DoChartRecognition end");
    Log_printf_("imageProcessing.DoChartRecognition(edited:%d) -> %s\n", cisWholeImage_.edited,
                GetAlgoResultName(result));
    Log_printf_("wholeChartList_: size=%d\n", static_cast<int>(wholeChartList_.Number()));
    return result;
}
