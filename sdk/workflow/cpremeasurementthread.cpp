/*
 * Takes a sheet from scan to stored patch positions in one worker run. PreMeasure scans it, copies
 * its lines into an image, shares that image under the sheet lock, and has FindPatches search it
 * for the QR code and the patches. StoreResult then keeps the positions with the scan's first
 * line, and thread() reports the final status.
 */
#include "workflow/cpremeasurementthread.h"

#include "diagnostics/sdklog.h"
#include "imaging/cisimage.h"
#include "workflow/apperrors.h"

void CPreMeasurementThread::thread() {
    SDKLOG_printf("%s {\n", m_name);
    const ErrorCode result = Attempt([this] { return PreMeasure(); });
    const PremeasureStatus status = FinalStatus(result);
    SDKLOG_printf("%s pre end result=%d, PreMeasureStatus=%d\n", m_name, result, status);
    m_statusBlock.SetPreMeasureStatus(status, Report::Final);
    SDKLOG_printf("} %s end result=%d, PreMeasureStatus=%d\n", m_name, result, status);
}

ErrorCode CPreMeasurementThread::PreMeasure() {
    const auto [scanError, lines] = ScanSheet(LifePolling::On);
    // A bad verdict can return kOk from here; FinalStatus then reports the external error.
    if (scanError != kOk || !IsVerdictOk()) return scanError;
    // One row per scanned line and one byte per pixel, so scan.total() below is also the size in
    // bytes.
    const cv::Mat scan(static_cast<int>(lines.Count()), ZR5_CIS_WIDTH, CV_8UC1);
    if (const ErrorCode error = m_pCore->GetImageDataSection(scan.data, lines.first, lines.last, scan.total()).error)
        return error;
    {
        // The image and its line range change under one lock, so that a holder of it never sees
        // the one without the other.
        const auto lock = m_pCore->LockSheet();
        gCisImage = scan;  // for a clipping or a recognition that the host may add
        m_pCore->Buffer().SetSheetLines(lines);
    }

    m_statusBlock.SetPreMeasureStatus(PREMEASURE_CAPTURE_DONE, Report::Interim);
    m_statusBlock.SetPreMeasureStatus(PREMEASURE_RUN_PATCHRECOG, Report::Interim);
    m_pCore->DeleteClippingData();
    const auto findPatches = [&](const char* path) { return FindPatches(scan, path); };
    // The search runs inside WithQrImageFile, which supplies the path. After an error nothing is
    // stored.
    if (const ErrorCode error = WithQrImageFile(kErrPremeasureQrFile, findPatches)) return error;
    StoreResult(lines.first);
    return kOk;
}

ErrorCode CPreMeasurementThread::FindPatches(const cv::Mat& scan, const char* qrImagePath) {
    const PreMeasurementInput input = {.image = scan.data,
                                       .width = ZR5_CIS_WIDTH,
                                       .height = static_cast<uint32_t>(scan.rows),
                                       .measurementMode = m_pCore->PreMeasurementType(),
                                       .resolutionMode = m_pCore->ResolutionMode(),
                                       .qrImagePath = qrImagePath,
                                       .magnification = 1};
    // Starts as a failure, so the empty barcode is not passed on unless the core reports success.
    AlgoResult qrResult = AlgoResult::FAILURE;
    ZR5_BarcodeData barcode{};
    const ErrorCode result = m_pCore->GetPatchPositionData(input, qrResult, &barcode);
    // Depends on the QR result alone: a barcode that was read is delivered even if the patch
    // search failed.
    if (qrResult == AlgoResult::SUCCESS) ReceiveBarcode(barcode);
    return result;
}

void CPreMeasurementThread::StoreResult(uint32_t firstLine) {
    m_pCore->ResetPatchPosConvert();
    m_pCore->StoreRecogResult(m_pCore->GetValidPatchRecogResult());
    m_pCore->Buffer().LockPatches().record.offset = firstLine;
    SDKLOG_printf("%s pPatchData->offset=%d\n", m_name, firstLine);
}

PremeasureStatus CPreMeasurementThread::FinalStatus(ErrorCode result) {
    if (result != kOk) return StatusOfFailure(result, kErrPremeasureOutOfMemory);
    // The core can return kOk and still hold an error code; codes below this threshold do not fail
    // the step.
    if (m_pCore->PremeasureErrorCode() >= PREMEASURE_E_DEFDATA_SIZE_MISMATCH) return PREMEASURE_ERROR;
    return IsVerdictOk() ? PREMEASURE_PATCHRECOG_DONE : PREMEASURE_EXTERNAL_ERROR;
}
