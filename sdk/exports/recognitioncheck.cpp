#include "recognitioncheck.h"

#include "diagnostics/sdklog.h"

namespace {

bool Refuse(SourceLocation where = {}) {
    SDKLOG_printf("%s %u:\n", where.file, where.line);
    return false;
}

/// No other definition or mode would make the scan whole. Too many areas or patches, though, are the fault of a request
/// that was refused for them: the sheet is as it was, and the next request is judged alone.
bool HoldsForTheSheet(ZR5_PremeasureError error) { return error == PREMEASURE_E_CHARTPAPER_TOO_LONG; }

/// The first limit of the library that the chart passes.
ZR5_PremeasureError CheckCounts(const ZR5_ChartCoordinate& definition) {
    ZR5_PremeasureError fault = PREMEASURE_OK;
    if (definition.allAreaCount > AREA_MAX) {
        SDKLOG_printf("Error: Too many areas: allAreaCount(=%u) > AREA_MAX(=%u)\n", definition.allAreaCount, AREA_MAX);
        fault = PREMEASURE_E_DEFDATA_TOO_MANY_AREAS;
    }
    if (definition.allPatchCount > PATCH_MAX) {
        SDKLOG_printf("Error: Too many patches: pChartCoordinate->allPatchCount(=%u) > PATCH_MAX(=%u)\n",
                      definition.allPatchCount, PATCH_MAX);
        if (fault == PREMEASURE_OK) fault = PREMEASURE_E_DEFDATA_TOO_MANY_PATCHES;
    }
    return fault;
}

bool CheckAreasOnSheet(const ZR5_ChartCoordinate& definition) {
    for (uint32_t area = 0; area < std::min<uint32_t>(definition.allAreaCount, AREA_MAX); ++area) {
        const ZR5_AreaCoordinate& place = definition.areaCoordinate[area];
        const uint64_t right = place.left + uint64_t{definition.areaLayout[area].columns} * place.intervalX;
        const uint64_t bottom = place.top + uint64_t{definition.areaLayout[area].rows} * place.intervalY;
        if (right > definition.sheetWidth)
            SDKLOG_printf("Error: Area#%u right(=%u) > sheetWidth(=%u)\n", area, static_cast<uint32_t>(right),
                          definition.sheetWidth);
        if (bottom > definition.sheetHeight)
            SDKLOG_printf("Error: Area#%u bottom(=%u) > sheetHeight(=%u)\n", area, static_cast<uint32_t>(bottom),
                          definition.sheetHeight);
        if (right > definition.sheetWidth || bottom > definition.sheetHeight) return false;
    }
    return true;
}

bool CheckMatrix(const RecognitionRequest& request, RecognitionVerdict& verdict) {
    if (request.rows >= 1 && request.rows <= ROW_MAX && request.columns >= 1 && request.columns <= COLUMN_MAX)
        return true;
    SDKLOG_printf("Error: (#rows:%u #cols:%u) out of range (ROW_MAX:%u COLUMN_MAX:%u)\n", request.rows, request.columns,
                  ROW_MAX, COLUMN_MAX);
    if (verdict.sizeFault == PREMEASURE_OK) verdict.sizeFault = PREMEASURE_E_DEFDATA_TOO_MANY_PATCHES;
    return Refuse();
}

bool CheckInputsOfMode(const RecognitionRequest& request, RecognitionVerdict& verdict) {
    const bool hasDefinition = request.pCoordinate != nullptr;
    const bool hasReference = hasDefinition && (request.pCoordinate->imageFlag != 0 || request.pPatchColors != nullptr);
    switch (request.recogMode) {
        case RECOG_AUTO: return !hasDefinition || hasReference || Refuse();
        // The core could not make its reference either, but only once the sheet waits for it: it would end in 201.
        case RECOG_DEFINITION:
        case RECOG_COMBINE: return hasReference || Refuse();
        case RECOG_COORDINATE: return hasDefinition || Refuse();
        case RECOG_MATRIX: return CheckMatrix(request, verdict);
        default: return true;
    }
}

bool CheckImage(const ZR5_ImageData& image) {
    const bool fitsAScan =
        image.width >= 1 && image.width <= ZR5_CIS_WIDTH && image.height >= 1 && image.height <= ZR5_CIS_LINE_MAX;
    const bool hasWholeBytes = image.bitCount == 8 || image.bitCount == 16 || image.bitCount == 24;
    return (image.pImage != nullptr && fitsAScan && hasWholeBytes) || Refuse();
}

}  // namespace

RecognitionVerdict CheckRecognitionRequest(const RecognitionRequest& request) {
    RecognitionVerdict verdict;
    const ZR5_ChartCoordinate* definition = request.pCoordinate;
    if (definition != nullptr) verdict.sizeFault = CheckCounts(*definition);
    const bool liesOnSheet = definition == nullptr || CheckAreasOnSheet(*definition);
    const bool hasInputs = CheckInputsOfMode(request, verdict);
    const bool hasValidImage =
        definition == nullptr || definition->imageFlag == 0 || CheckImage(definition->chartImage);
    verdict.isSound = verdict.sizeFault == PREMEASURE_OK && liesOnSheet && hasInputs && hasValidImage;
    return verdict;
}

void TellSheet(const RecognitionVerdict& verdict, CQuillmarCore& core) {
    const ZR5_PremeasureError earlier = core.PremeasureErrorCode();
    if (earlier != PREMEASURE_OK && !HoldsForTheSheet(earlier)) core.ClearPremeasurementError();
    if (verdict.sizeFault != PREMEASURE_OK) core.SetPremeasurementError(AlgoResult::FAILURE, verdict.sizeFault, 0);
}
