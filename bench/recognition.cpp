// The core's recognition of an A4 target, from raw scan lines to the records for the host.

#include "reportedchart.h"
#include "support/chartreference.h"
#include "support/hostchart.h"
#include "support/scratchdirectory.h"
#include "yardstick.h"

namespace {

/// The raw lines count as a new sheet each time, so no template matching is reused.
void MeasureRecognition(benchmark::State& state, RecognitionRequest request) {
    const ScratchDirectory directory;
    const ZR5_ImageData lines = ImageDataOf(A4Scan());
    request.pRawCISImage = &lines;
    CQuillmarCore core;
    MeasureInPngWrites(state, [&] {
        if (core.PatchRecognition(request) != kOk) state.SkipWithError("The sheet was not recognised.");
    });
    const ReportErrors errors = CompareWithTruth(ReadReportedChart(core), A4Scanner());
    state.counters["record_mm"] = errors.record;
    state.counters["points_mm"] = errors.points;
}

void RecogniseWithoutDefinition(benchmark::State& state) { MeasureRecognition(state, {.recogMode = RECOG_AUTO}); }
BENCHMARK(RecogniseWithoutDefinition)->Apply(WholeSheet);

void RecogniseByColours(benchmark::State& state) {
    const ZR5_ChartCoordinate definition = DefinitionOf(A4Scanner().Sheet().Design());
    const HostColours colours(A4Scanner().Sheet());
    MeasureRecognition(state,
                       {.recogMode = RECOG_DEFINITION, .pCoordinate = &definition, .pPatchColors = &colours.record});
}
BENCHMARK(RecogniseByColours)->Apply(WholeSheet);

void RecogniseByGreyImage(benchmark::State& state) {
    const cv::Mat image = ScanGreyReference(A4Scanner().Sheet());
    const ZR5_ChartCoordinate definition = DefinitionOf(A4Scanner().Sheet().Design(), image);
    MeasureRecognition(state, {.recogMode = RECOG_DEFINITION, .pCoordinate = &definition});
}
BENCHMARK(RecogniseByGreyImage)->Apply(WholeSheet);

}  // namespace
