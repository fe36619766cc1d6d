// The one entry of the core's patch recognition. It decides which of the modes' operations run.

#include "core/cquillmarcore.h"
#include "core/recognition/barrier.h"
#include "core/recognition/recognitionlog.h"
#include "diagnostics/format.h"
#include "diagnostics/sdklog.h"
#include "imaging/cisimage.h"
#include "platform/process.h"

namespace {

// The coordinate mode is left out although it can have a definition too, which Recognise hands
// straight to coordinateMatching.
bool UsesTemplate(const RecognitionRequest& request) {
    const uint32_t mode = request.recogMode;
    return request.pCoordinate != nullptr && (mode == RECOG_AUTO || mode == RECOG_DEFINITION || mode == RECOG_COMBINE);
}

void StoreRawLines(CBuffer& buffer, const ZR5_ImageData& image) {
    // The old lines go even if the new image has no data. A line that the buffer refuses ends the
    // copying, and those before it stay stored.
    buffer.ClearImageBuffer();
    for (uint32_t index = 0; image.pImage != nullptr && index < image.height; ++index) {
        // The index is widened before the multiplication, so that the offset is not computed in 32
        // bits.
        const std::span<const uint8_t, ZR5_CIS_WIDTH> line(image.pImage + size_t{index} * ZR5_CIS_WIDTH, ZR5_CIS_WIDTH);
        if (buffer.AddImageLine(line, index) != kOk) break;
    }
}

void LogRequest(const RecognitionRequest& request) {
    SDKLOG_printf(
        "\n%s%s(recogMode:%s pRawCISImage:%p pCoordinate:%p pPatchColors:%p checkDensity:%d row:%u column:%u) {\n",
        kAsteriskLine, kPatchRecognition, GetRecogModeName(request.recogMode),
        static_cast<const void*>(request.pRawCISImage), static_cast<const void*>(request.pCoordinate),
        static_cast<const void*>(request.pPatchColors), 1, request.rows, request.columns);
}

}  // namespace

// Runs one recognition under the sheet's lock. What the last run left in the confidence flags and
// the patch record is cleared before anything can fail, so a refused request does not show old
// patches. Then the scan is prepared, the request checked and the mode run, and the first error
// ends the sequence.
ErrorCode CQuillmarCore::PatchRecognition(const RecognitionRequest& request) {
    const SheetLock lock = LockSheet();
    LogRequest(request);
    platform::ClearLastSystemError();
    ClearConfidence();
    m_lastRecogMode = request.recogMode;
    SDKLOG_printf("m_confidence:0x%X m_warn_confidence:0x%X (Confidence flags cleared)\n", m_confidence,
                  m_warn_confidence);
    ClearRecognitionData();

    // Each mode has a barrier of its own. This one is for the copies of the scan and of the chart's image.
    const ErrorCode result = RunBehindBarrier(kPatchRecognition, kTemplateMatchingErrors, [&] {
        if (const ErrorCode error = PrepareScan(request.pRawCISImage)) return error;
        if (const ErrorCode error = CheckRequest(request)) return error;
        return Recognise(request);
    });

    GetPremeasurementError();
    SDKLOG_printf("} %s -> %d (TMresult.confidence:0x%08X)\n%s\n", kPatchRecognition, result,
                  m_tMatchingResult.confidence, kAsteriskLine);
    return result;
}

void CQuillmarCore::ClearConfidence() {
    m_confidence = 0;
    m_warn_confidence = 0;
    m_combineRotation = 0;
}

/// A scan of other lines is refused as the pre-measurement refuses one, and the stored lines stay. Without any stored
/// lines gCisImage stays empty, which every mode reports.
ErrorCode CQuillmarCore::PrepareScan(const ZR5_ImageData* rawImage) {
    // Tested before StoreRawLines, which begins by clearing the buffer. That order is what keeps
    // the stored lines when a scan is refused.
    if (rawImage != nullptr && !IsReadableAsCisLines(*rawImage)) {
        SDKLOG_printf("Error: A scan of %u x %u pixels of %u bits at %p is no scan of CIS lines.\n", rawImage->width,
                      rawImage->height, rawImage->bitCount, static_cast<const void*>(rawImage->pImage));
        SetPremeasurementError(AlgoResult::FAILURE, PREMEASURE_E_UNEXPECTED);
        return kErrPremeasureScanRefused;
    }
    if (rawImage != nullptr) {
        StoreRawLines(*m_pBuffer, *rawImage);
        // What was found on the sheet belonged to the lines just replaced.
        ForgetSheet();
    }
    // An image that is already there is used again. Only an empty one is filled from the stored
    // lines, whether they came from this request or earlier.
    if (gCisImage.empty()) CopyStoredImage(gCisImage);
    return kOk;
}

ErrorCode CQuillmarCore::CheckRequest(const RecognitionRequest& request) {
    const uint32_t mode = request.recogMode;
    // Leaves before the range test and before any look at the definition, which this mode does not
    // use.
    if (mode == RECOG_MATRIX) return kOk;
    if (mode > RECOG_COMBINE) return kErrInvalidArgument;
    // The automatic and the coordinate mode can run without a definition. The other two have
    // nothing to match without one.
    if (request.pCoordinate == nullptr)
        return mode == RECOG_DEFINITION || mode == RECOG_COMBINE ? kErrInvalidArgument : kOk;

    const ZR5_PremeasureError error = CheckDefinitionSize(*request.pCoordinate);
    if (error == PREMEASURE_OK) return kOk;
    SetPremeasurementError(AlgoResult::FAILURE, error);
    return kErrInvalidArgument;
}

ErrorCode CQuillmarCore::Recognise(const RecognitionRequest& request) {
    const uint32_t mode = request.recogMode;
    std::optional<DefinedChart> chart;
    if (UsesTemplate(request)) chart.emplace(*request.pCoordinate, request.pPatchColors);

    // Without a chart the kept matching is neither compared nor deleted. With one, a matching of
    // another chart is gone after this call.
    const bool isReused = chart && CheckPreviousMatching(*chart);
    // A kept matching that had failed gives its error here, and the same chart is not matched
    // again.
    ErrorCode result = isReused ? ApplyPreviousMatching(mode) : kOk;
    SDKLOG_printf("bChartDefGiven:%s bMatching:%s bCreatePseudoImage:%s bUsePrevMatching:%s\n",
                  TrueOrFalse(request.pCoordinate != nullptr), "F", "F", TrueOrFalse(isReused));
    if (result != kOk) return result;

    // The combined matching keeps nothing from which its patches could be delivered again.
    if (chart && (!isReused || mode == RECOG_COMBINE)) return RecogniseByTemplate(*chart, mode);

    // The automatic mode gets here without a definition or with a reused matching, and then
    // searches the whole sheet. A reused matching in definition mode fits none of the branches,
    // because ApplyPreviousMatching has already delivered its patches.
    if (mode == RECOG_AUTO) {
        result = autoRecognition(SearchedPart::WholeSheet, request.pCoordinate);
        LogRecognitionStep("autoRecognition", result);
    } else if (mode == RECOG_MATRIX) {
        result = autoRecognitionForMatrix(request.rows, request.columns);
        LogRecognitionStep(Format("autoRecognitionForMatrix(rows:%u cols:%u)", request.rows, request.columns).c_str(),
                           result);
    } else if (mode == RECOG_COORDINATE) {
        // Without a definition the matching receives one whose fields are value-initialised.
        result = coordinateMatching(request.pCoordinate != nullptr ? *request.pCoordinate : ZR5_ChartCoordinate{});
        LogRecognitionStep("CoordinateMatching", result);
    }
    return result;
}

/// Whether the kept template matching is that of `chart`. Any other is deleted.
bool CQuillmarCore::CheckPreviousMatching(const DefinedChart& chart) {
    const TMResult& previous = m_tMatchingResult;
    const uint32_t checksum = calcCoordinateCheckSum(chart.Coordinate());
    if (checksum != previous.checksum) {
        // `previous` refers to the member that is deleted next, so its checksum is logged first.
        SDKLOG_printf("%s Checksum not match current(%u) != prev(%u)\n", kPatchRecognition, checksum,
                      previous.checksum);
        DeleteTemplateMatchingResult();
        return false;
    }

    SDKLOG_printf("Checksum match current(%u) == prev(%u)\n", checksum, previous.checksum);
    SDKLOG_printf("m_tMatchingResult.confidence: 0x%X\n", previous.confidence);
    // Equal checksums do not prove equal charts, so the kept chart itself is compared. A result
    // without a chart counts as incomplete and is deleted as well.
    if (previous.chart && previous.chart->IsSameChart(chart)) return true;
    SDKLOG_printf("The previous result is incomplete, or of another chart.\n");
    DeleteTemplateMatchingResult();
    return false;
}

ErrorCode CQuillmarCore::ApplyPreviousMatching(uint32_t recogMode) {
    TMResult& previous = m_tMatchingResult;
    SDKLOG_printf("m_confidence: 0x%X -> 0x%X (Copied from previous result)\n", m_confidence, previous.confidence);
    // PatchRecognition cleared the flags at its start, so the kept ones are put back before they
    // are judged.
    m_confidence = previous.confidence;
    if (previous.IsMismatch()) {
        SDKLOG_printf("Error: Previous TM has failed.\n");
        const ZR5_PremeasureError error = PremeasureErrorCodeFromConfidence(previous.confidence);
        // An error that is already set is left in place. The one derived from the kept confidence
        // only fills a gap.
        if (PremeasureErrorCode() == PREMEASURE_OK) SetPremeasurementError(AlgoResult::FAILURE, error);
        return kErrPreviousMatchingFailed;
    }
    // Only the definition mode takes its patches straight from the kept lists. The automatic mode
    // goes on to its own search in Recognise.
    return recogMode == RECOG_DEFINITION ? setTemplateMatchingResult(previous.patchLists, ChartPaper()) : kOk;
}

// The combined mode ends in combineMatching. The other two share the template matching, after
// which the definition mode is finished and the automatic mode searches the matched areas for the
// patches themselves.
ErrorCode CQuillmarCore::RecogniseByTemplate(const DefinedChart& chart, uint32_t recogMode) {
    const std::optional<cv::Mat> reference = chart.MakeReferenceImage();
    if (!reference) return kErrNoPseudoImage;
    if (recogMode == RECOG_COMBINE) return combineMatching(chart, *reference);

    ErrorCode result = templateMatching(chart, *reference, recogMode);
    LogRecognitionStep("templateMatching", result);
    SDKLOG_printf("%s\n", kAsteriskLine);
    if (result != kOk) return result;
    if (recogMode == RECOG_DEFINITION) {
        // No detection follows that could confirm the patches, and they may be those of quite another chart.
        m_confidence = m_warn_confidence & ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH;
        return kOk;
    }

    // Only the automatic mode is left here, and only after a successful matching.
    result = autoRecognition(SearchedPart::MatchedAreas, &chart.Coordinate());
    LogRecognitionStep("autoRecognition", result);
    return result;
}

// Returns m_confidence alone. The warnings go no further than the log line.
ConfidenceFlags CQuillmarCore::GetConfidence() const {
    const SheetLock lock = LockSheet();
    SDKLOG_printf("%s -> confidence:0x%X (m_confidence:0x%X m_warn_confidence:0x%X)\n", "CQuillmarCore::GetConfidence",
                  m_confidence, m_confidence, m_warn_confidence);
    return m_confidence;
}

uint32_t CQuillmarCore::CombineRotation() const {
    const SheetLock lock = LockSheet();
    return m_combineRotation;
}
