// The two modes in which the image library finds the patches by itself: RECOG_AUTO and RECOG_MATRIX.

#include "core/cquillmarcore.h"
#include "core/recognition/barrier.h"
#include "core/recognition/careachecker.h"
#include "core/recognition/careaconverter.h"
#include "core/recognition/chartdefinitionlog.h"
#include "core/recognition/recognitionlog.h"
#include "diagnostics/log.h"
#include "diagnostics/sdklog.h"
#include "imaging/cisimage.h"
#include "imaging/debugimage.h"
#include "imaging/patchoverlay.h"
#include "sheet/sheetoverlay.h"

namespace {

constexpr const char* kAutoRecognition = "CQuillmarCore::autoRecognition";

void LogListCounts(const char* listName, const PatchLists& lists) {
    for (const auto [area, patches, valid] : CountListsForLog(lists))
        SDKLOG_printf("%s-> area:%d Number:%d ValidNumber:%d\n", listName, area, patches, valid);
}

void LogTrimming(PatchPosExtractor& extractor, const PatchLists& trimmed) {
    if (!Log_isOpen()) return;
    SDKLOG_printf("areaChecker.SetOutOfRange result -> $Log*.txt\n");
    Log_checkpoint_();
    Log_puts_("\nvecWholePatchList:\n");
    Log_patchList_(extractor.WholePatchLists());
    Log_puts_("\nworkPatchList:\n");
    Log_patchList_(trimmed);

    const cv::Mat overlay = CreateChartOverlayImage(extractor);
    const Quad paper = extractor.GetChartPaperOnCis().paperRect;
    DBG_SAVE_IMAGE_(DrawPatchOutlinesOnColorImage(overlay, extractor.WholePatchLists(), paper),
                    "$Overlay_beforeSetOutOfRange");
    DBG_SAVE_IMAGE_(DrawPatchOutlinesOnColorImage(overlay, trimmed, paper), "$Overlay_afterSetOutOfRange");
}

bool LacksPatches(const ZR5_ChartLayout& layout) {
    SDKLOG_printf("layout.allAreaCount:%d\n", layout.allAreaCount);
    const auto isEmpty = [](const ZR5_AreaLayout& area) {
        SDKLOG_printf("layout.areaLayout[areaIndex].patchCount=%d\n", area.patchCount);
        return area.patchCount == 0;
    };
    const auto areas = UsedEntries(layout.areaLayout, layout.allAreaCount);
    const bool lacksPatches = areas.empty() || std::ranges::any_of(areas, isEmpty);
    SDKLOG_printf("bPatchNone:%d\n", lacksPatches);
    return lacksPatches;
}

}  // namespace

ErrorCode CQuillmarCore::autoRecognition(SearchedPart part, const ZR5_ChartCoordinate* definition) {
    const bool isMatched = part == SearchedPart::MatchedAreas;
    SDKLOG_printf("%s(bMatched:%s, bChartFound:%s) {\n", kAutoRecognition, TrueOrFalse(isMatched),
                  TrueOrFalse(definition != nullptr));

    const ErrorCode result = RunBehindBarrier(kAutoRecognition, kAutoRecognitionErrors, [&] {
        if (const ErrorCode error = DetectCharts(part)) return error;
        UpdateChartPaper(*m_pPatchExtractor);
        JudgeDetection(definition);
        if (const ErrorCode error = TrimAreaBorders()) return error;

        changePatchListToPatchPositionData(m_pPatchExtractor->GetChartPaper());
        RecogResult recognised = GetValidPatchRecogResult();
        SDKLOG_printf("%s Recognition ChartCoordinate\n", kAutoRecognition);
        DumpChartCoordinate(recognised.coordinate);
        StoreRecogResult(recognised);
        if (!isMatched) return kOk;

        const ErrorCode arranged = ArrangeAreasAsMatched(recognised);
        if (LacksPatches(recognised.layout)) m_confidence |= ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH;
        return arranged;
    });

    SDKLOG_printf("} %s -> %d, m_confidence=%08x, TMconfidence=%08x\n", kAutoRecognition, result, m_confidence,
                  m_tMatchingResult.confidence);
    return result;
}

/// A sheet without any chart is no failure.
ErrorCode CQuillmarCore::DetectCharts(SearchedPart part) {
    const ErrorCode intake =
        part == SearchedPart::MatchedAreas
            ? SetCISImage(m_tMatchingResult.maskedImage, {.chartPaper = ChartPaper(), .edit = true})
            : SetCISImage(gCisImage);
    if (intake != kOk) return intake;

    m_pPatchExtractor->SetResolutionMode(kResolutionSingle);
    const AlgoResult result = m_pPatchExtractor->DetectPatchForWholeImage();
    LogAlgoResult("DetectPatchForWholeImage", result);
    if (HasSheetGeometry(result) || result == AlgoResult::AREA_NOT_FOUND) return kOk;
    SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED);
    return result == AlgoResult::OUT_OF_MEMORY ? kErrAutoOutOfMemory : kErrAutoDetection;
}

void CQuillmarCore::JudgeDetection(const ZR5_ChartCoordinate* definition) {
    m_pPatchExtractor->SetConfidenceLevels(m_pConfidenceLevels != nullptr ? *m_pConfidenceLevels
                                                                          : kDefaultConfidenceLevels);
    if (definition != nullptr) {
        m_pPatchExtractor->EvaluateConfidence(m_confidence, *definition);
    } else {
        m_pPatchExtractor->EvaluateConfidence(m_confidence);
    }
    SDKLOG_printf("%s autorecognition m_confidence=%08x\n", kAutoRecognition, m_confidence);

    const bool isClean = m_confidence == 0;
    if (isClean) DropSizeMismatch();
    m_confidence |= m_warn_confidence;
    if (!isClean) SDKLOG_printf("%s Add TM warning m_confidence=%08x\n", kAutoRecognition, m_confidence);
}

/// A detection that agrees with the definition outweighs the template matching's doubt about the size.
void CQuillmarCore::DropSizeMismatch() {
    SDKLOG_printf("m_confidence:0x%X m_warn_confidence:0x%X tMatchingResult.confidence:0x%X\n", m_confidence,
                  m_warn_confidence, m_tMatchingResult.confidence);
    if (m_warn_confidence != m_tMatchingResult.confidence)
        SDKLOG_assertionFailed("m_warn_confidence == tMatchingResult.confidence");
    if ((m_warn_confidence & ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH) == 0) return;

    SDKLOG_printf("Clearing SIZE_MISMATCH error.\n");
    m_warn_confidence &= ~ConfidenceFlags{ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH};
    SDKLOG_printf("  m_warn_confidence -> 0x%X\n", m_warn_confidence);
    const std::scoped_lock lock(m_errorMutex);
    ZR5_PremeasureError& kind = m_premeasurementError.kind;
    if (kind == PREMEASURE_E_DEFDATA_SIZE_MISMATCH) kind = PremeasureErrorCodeFromConfidence(m_warn_confidence);
}

ErrorCode CQuillmarCore::TrimAreaBorders() {
    const PatchLists trimmed = CAreaChecker::SetOutOfRange(m_pPatchExtractor->WholePatchLists());
    LogTrimming(*m_pPatchExtractor, trimmed);

    const AlgoResult result = m_pPatchExtractor->SetWholePatchLists(trimmed);
    SDKLOG_printf("%s m_pPatchExtractor->SetWholePatchLists(workPatchList) -> %s\n", kAutoRecognition,
                  GetAlgoResultName(result));
    if (!HasSheetGeometry(result) && result != AlgoResult::THERE_IS_NO_DATA)
        SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED);
    return result == AlgoResult::FAILURE ? kErrTrimmedListsRefused : kOk;
}

/// Brings the recognised areas into the order of the aligned ones, which is the definition's.
ErrorCode CQuillmarCore::ArrangeAreasAsMatched(RecogResult& result) {
    CAreaConverter converter;
    const ErrorCode pairing = converter.SetChartCoordinateData(m_tMatchingResult.coordinate, result.coordinate);
    SDKLOG_printf("%s areaConverter.SetChartCoordinateData() -> %d\n", kAutoRecognition, pairing);
    if (pairing != kOk) {
        m_confidence |= ZR5_CONFIDENCE_E_OUTSIDE_AREA_MISMATCH;
        return kOk;
    }

    LogListCounts("[before] vecWholePatchList", m_pPatchExtractor->WholePatchLists());
    const PatchLists arranged = converter.ConvertRecogPatchList(m_pPatchExtractor->WholePatchLists());
    LogListCounts("[after] vecArragePatchList", arranged);
    const AlgoResult handOver = m_pPatchExtractor->SetWholePatchLists(arranged);
    SDKLOG_printf("m_pPatchExtractor->SetWholePatchLists -> %s\n", GetAlgoResultName(handOver));
    SetPremeasurementError(handOver, PREMEASURE_E_UNEXPECTED);
    if (handOver == AlgoResult::FAILURE) return kErrReorderedListsRefused;

    LogListCounts("m_pPatchExtractor", m_pPatchExtractor->WholePatchLists());
    changePatchListToPatchPositionData(m_pPatchExtractor->GetChartPaper());
    CBuffer::DumpPatchPositionData(m_pBuffer->LockPatches().record);

    // The conversion table names lists by their place, so it too is made anew.
    result = GetValidPatchRecogResult();
    SDKLOG_printf("Arrange Recognition ChartCoordinate\n");
    DumpChartCoordinate(result.coordinate);
    StoreRecogResult(result);
    return kOk;
}

ErrorCode CQuillmarCore::autoRecognitionForMatrix(uint32_t rows, uint32_t columns) {
    constexpr const char* kName = "CQuillmarCore::autoRecognitionForMatrix";
    SDKLOG_printf("%s(row:%d column:%d) {\n", kName, rows, columns);
    const ErrorCode result = RunBehindBarrier(kName, kMatrixRecognitionErrors, [&] {
        if (const ErrorCode error = DetectMatrix(ToChartMatrix(rows, columns))) return error;
        UpdateChartPaper(*m_pPatchExtractor);
        const ChartPaper& paper = m_pPatchExtractor->GetChartPaper();
        changePatchListToPatchPositionData(paper);
        StoreRecogResult(GetValidPatchRecogResult(ExtractorLists(), paper));
        return kOk;
    });
    SDKLOG_printf("} %s -> %d\n", kName, result);
    return result;
}

ErrorCode CQuillmarCore::DetectMatrix(const ChartMatrix& matrix) {
    if (const ErrorCode error = SetCISImage(gCisImage)) return error;
    m_pPatchExtractor->SetResolutionMode(kResolutionSingle);
    const AlgoResult result = m_pPatchExtractor->DetectPatchForWholeImage(matrix);
    LogAlgoResult("DetectPatchForWholeImage", result);
    if (result == AlgoResult::SUCCESS) return kOk;
    SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED);
    return result == AlgoResult::OUT_OF_MEMORY ? kErrMatrixOutOfMemory : kErrMatrixDetection;
}
