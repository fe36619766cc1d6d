// What the host can learn about a sheet before it is measured, and how it can change the recognised chart.

#include "diagnostics/sdklog.h"
#include "imaging/cisimage.h"
#include "workflow/barcodecheck.h"
#include "workflow/cquillmarapp.h"
#include "workflow/paperimage.h"

namespace {

void LogDeviceName(const ZR5_BarcodeData& barcode) {
    SDKLOG_printf("m_BarcodeData.deviceName:");
    // The cast keeps a byte such as E9 at two digits where char is signed; without it the value
    // would be widened to FFFFFFE9.
    for (const char character : barcode.deviceName) SDKLOG_printf(" %02X", static_cast<uint8_t>(character));
    SDKLOG_printf("\n");
}

/// Returns the layout, for the log.
ZR5_ChartLayout DeliverChartData(const CBuffer& buffer, ZR5_ChartLayout* layout, ZR5_ChartCoordinate* coordinate) {
    // Filled even if the host passes no layout, because the callers log the area and patch counts
    // from it.
    ZR5_ChartLayout stored{};
    buffer.GetChartData(&stored, coordinate);
    if (layout != nullptr) *layout = stored;
    return stored;
}

ErrorCode DeliverClipping(const CQuillmarCore& core, ZR5_ChartCoordinate& coordinate) {
    coordinate.imageFlag = core.HasClippingData() ? 1 : 0;
    return core.GetClippingData(&coordinate.chartImage, &coordinate.clipRects);
}

}  // namespace

ErrorCode CQuillmarApp::GetCaptureResult(uint32_t& barcodeFound, ZR5_BarcodeData& barcode, uint32_t& imageSize,
                                         ZR5_ImageData* image) {
    constexpr const char* kName = "CQuillmarApp::GetCaptureResult";
    // Read once, so that the log and the gate judge the same status even if the workflow thread
    // changes it meanwhile.
    const uint32_t status = m_SDKStatus;
    SDKLOG_printf("%s start (m_SDKStatus:%s) {\n", kName, GetSdkStateName(status));
    ErrorCode result = Admit(gate::kGetCaptureResult, status == SDK_WAIT_CAPTURE_COMPLETION);
    if (result == kOk) {
        // One copy is logged, judged and delivered, so a barcode stored in the meantime cannot mix
        // with it.
        const ZR5_BarcodeData read = BarcodeData();
        LogDeviceName(read);
        barcodeFound = JudgeBarcode(read);
        // Without a barcode the host's record stays as it was, so barcodeFound has to be looked at
        // first.
        if (barcodeFound != BARCODE_NOTFOUND) barcode = read;
        result = DeliverPaperImage(*m_pCore, imageSize, image);
    }
    SDKLOG_printf("} %s -> %d\n", kName, result);
    return result;
}

ErrorCode CQuillmarApp::GetPatchRecogResult(uint32_t& barcodeDetected, ZR5_BarcodeData& barcode,
                                            ZR5_ChartLayout* layout, ZR5_ChartCoordinate* coordinate) {
    return Logged("CQuillmarApp::GetPatchRecogResult", [&] {
        // Unlike GetPatchRecognitionResult2, this stays open in the statuses numbered above the
        // completion of the recognition.
        if (const ErrorCode error = Admit(gate::kGetPatchRecogResult, m_SDKStatus >= SDK_WAIT_PATCHRECOG_COMPLETION))
            return error;
        const ZR5_BarcodeData read = BarcodeData();
        // A barcode that is not an own one is reported as 0, the same as none, and the host's
        // record is left alone.
        barcodeDetected = IsOwnBarcode(read) ? 1 : 0;
        if (IsOwnBarcode(read)) barcode = read;

        const ZR5_ChartLayout chart = DeliverChartData(m_pCore->Buffer(), layout, coordinate);
        SDKLOG_printf("#Areas:%u #Patches:%u\n", chart.allAreaCount, chart.allPatchCount);
        // The layout and the coordinates are already written when this fails, so an error here
        // does not mean untouched outputs.
        if (const ErrorCode error = coordinate != nullptr ? DeliverClipping(*m_pCore, *coordinate) : kOk) return error;
        // The notice comes last, with all results delivered. It warns the host that
        // StartMeasurement refuses the recognised patches with kErrDisabledPatch while this holds.
        return m_pCore->GetExistDisablePatchInRecogPatchList() ? kNoticeDisabledPatch : kOk;
    });
}

ErrorCode CQuillmarApp::GetPatchRecognitionResult2(uint32_t& confidence, ZR5_ChartLayout* layout,
                                                   ZR5_ChartCoordinate* coordinate) {
    return Logged("CQuillmarApp::GetPatchRecognitionResult2", [&] {
        const bool isRecognised = m_SDKStatus == SDK_WAIT_PATCHRECOG_COMPLETION;
        if (const ErrorCode error = Admit(gate::kGetPatchRecognitionResult2, isRecognised)) return error;
        confidence = m_pCore->GetConfidence();
        // Cleared first, so that whatever GetChartData does not fill reads as zero. No clipping is
        // delivered here.
        if (coordinate != nullptr) *coordinate = {};
        const ZR5_ChartLayout chart = DeliverChartData(m_pCore->Buffer(), layout, coordinate);
        SDKLOG_printf("#Areas:%u #Patches:%u confidence:0x%X\n", chart.allAreaCount, chart.allPatchCount, confidence);
        return kOk;
    });
}

ErrorCode CQuillmarApp::MatchingChart(const ZR5_ChartCoordinate& definition, std::span<ZR5_PatchMeasurePoint> points,
                                      ZR5_ChartCoordinate& matched) {
    // Held until the matching is done, so that no step can start between the check and the end of
    // the work.
    const std::scoped_lock lock(m_stepMutex);
    // The status alone is not enough: after a new step has begun it still reads as completed until
    // the workflow thread next looks.
    const bool isAtRest = m_SDKStatus == SDK_WAIT_PATCHRECOG_COMPLETION && !m_statusBlock.IsStepUnderWay();
    if (const ErrorCode error = Admit(gate::kMatchingChart, isAtRest)) return error;
    return m_pCore->MatchingChart(matched, points, definition);
}

ErrorCode CQuillmarApp::ClippingChart(const ZR5_ClipRects& clipRects) {
    return Logged("CQuillmarApp::ClippingChart", [&] {
        const std::scoped_lock lock(m_stepMutex);
        const bool isAtRest = m_SDKStatus == SDK_WAIT_PATCHRECOG_COMPLETION && !m_statusBlock.IsStepUnderWay();
        if (const ErrorCode error = Admit(gate::kClippingChart, isAtRest)) return error;
        // Taken after the step mutex and held while the pixels and both dimensions of the shared
        // image are used, so that they belong together.
        const auto sheetLock = m_pCore->LockSheet();
        const ErrorCode result = m_pCore->ClippingChart(clipRects, gCisImage.data, gCisImage.cols, gCisImage.rows);
        SDKLOG_printf("m_pCore->ClippingChart -> %d\n", result);
        return result;
    });
}

ErrorCode CQuillmarApp::GetChartImage(ZR5_ImageData& image, std::span<ZR5_PatchMeasurePoint> points) {
    const uint32_t status = m_SDKStatus;
    // The one status accepted below the completion of the recognition is the one without
    // authority.
    const bool isAllowed = status == SDK_WAIT_NO_AUTHORITY || status >= SDK_WAIT_PATCHRECOG_COMPLETION;
    if (const ErrorCode error = Admit(gate::kGetChartImage, isAllowed)) return error;
    return m_pCore->GetChartImageAndMeasPoint(image, points);
}

ErrorCode CQuillmarApp::GetMeasurePoint(std::span<ZR5_PatchMeasurePoint> points) {
    if (const ErrorCode error = Admit(gate::kGetMeasurePoint, m_SDKStatus == SDK_WAIT_PATCHRECOG_COMPLETION))
        return error;
    return m_pCore->GetChartPaperMeasPoint(points);
}

// Handed as a callback to the capture and premeasurement workers, and called with an empty record
// by ResetSheet; hence a mutex of its own, apart from the one for steps.
void CQuillmarApp::SetBarcodeData(const ZR5_BarcodeData& barcode) {
    const std::scoped_lock lock(m_barcodeMutex);
    m_BarcodeData = barcode;
}

// Returns a copy, because a reference would be read after the lock is gone.
ZR5_BarcodeData CQuillmarApp::BarcodeData() const {
    const std::scoped_lock lock(m_barcodeMutex);
    return m_BarcodeData;
}
