#include "workflow/ccapturethread.h"

#include "diagnostics/sdklog.h"
#include "workflow/apperrors.h"

void CCaptureThread::thread() {
    SDKLOG_printf("%s {\n", m_name);
    const ErrorCode result = Attempt([this] { return Capture(); });
    m_statusBlock.SetPreMeasureStatus(FinalStatus(result), Report::Final);
    SDKLOG_printf("} %s -> result=%d\n", m_name, result);
}

ErrorCode CCaptureThread::Capture() {
    // No keep-alive command is to compete with the lines.
    const auto [scanError, lines] = ScanSheet(LifePolling::Off);
    if (scanError != kOk || lines.IsEmpty()) return scanError;
    CBuffer& buffer = m_pCore->Buffer();
    {
        const auto lock = m_pCore->LockSheet();
        buffer.LoadImageBufferFromFile(lines.first, lines.last);
    }

    const auto findBarcode = [this](const char* path) { return FindBarcode(path); };
    if (const ErrorCode error = WithQrImageFile(kErrCaptureQrFile, findBarcode)) return error;

    SDKLOG_printf("%s offset=%u\n", m_name, lines.first);
    buffer.ClearPatchPositionData();
    buffer.LockPatches().record.offset = lines.first;
    return kOk;
}

ErrorCode CCaptureThread::FindBarcode(const char* qrImagePath) {
    AlgoResult detection = AlgoResult::FAILURE;
    ZR5_BarcodeData barcode{};
    m_pCore->DetectBarcodeImage(qrImagePath, detection, &barcode);
    switch (detection) {
        case AlgoResult::SUCCESS: ReceiveBarcode(barcode); return kOk;
        case AlgoResult::FILE_WRITE_ERROR: return kErrCaptureQrFile;  // the core has named the file and the reason
        case AlgoResult::ANGLE_OUT_OF_RANGE:
        case AlgoResult::DETECT_NO_DATA:
        case AlgoResult::QRCODE_NOT_FOUND: return kOk;
        default:
            m_pCore->SetPremeasurementError(detection, PREMEASURE_E_UNEXPECTED);
            return detection == AlgoResult::OUT_OF_MEMORY ? kErrQrSearchOutOfMemory : kErrQrSearchFailed;
    }
}

PremeasureStatus CCaptureThread::FinalStatus(ErrorCode result) {
    if (result != kOk) return StatusOfFailure(result, kErrQrSearchOutOfMemory);
    return IsVerdictOk() ? PREMEASURE_CAPTURE_DONE : PREMEASURE_EXTERNAL_ERROR;
}
