// How the host starts the steps of a sheet, stops it and ends it.

#include "diagnostics/sdklog.h"
#include "workflow/ccapturethread.h"
#include "workflow/cmeasurementthread.h"
#include "workflow/cpatchrecognitionthread.h"
#include "workflow/cpremeasurementthread.h"
#include "workflow/cquillmarapp.h"

namespace {

constexpr const char* kExitName = "CQuillmarApp::ExitMeasurement";

// The statuses in which ExitMeasurement is admitted: a finished or cancelled measurement, and
// those numbered from the open cover upwards.
bool AwaitsExit(uint32_t status) {
    return status == SDK_WAIT_MEASURE_COMPLETION || status == SDK_WAIT_CANCEL_COMPLETION ||
           status >= SDK_WAIT_ERROR_COVEROPEN;
}

/// Nothing is wrong with the unit itself, whatever became of the sheet.
bool IsOrderlyEnd(uint32_t status) {
    // A memory error (206) therefore counts as orderly, while a sensor error is singled out and
    // does not.
    return status == SDK_WAIT_MEASURE_COMPLETION ||
           (status >= SDK_WAIT_ERROR_PREMEASURE && status <= SDK_WAIT_ERROR_MEMORY && status != SDK_WAIT_ERROR_SENSOR);
}

}  // namespace

// ---- Starting a step ----

ErrorCode CQuillmarApp::StartCapture() {
    return Logged("CQuillmarApp::StartCapture", [&] {
        const std::scoped_lock lock(m_stepMutex);
        if (const ErrorCode error = AdmitStep(gate::kStartCapture, m_SDKStatus == SDK_WAIT_FEED_COMPLETION))
            return error;
        PrepareHead();
        // The callback is bound to this object, so the worker must be gone before the object is.
        RunStep(std::make_unique<CCaptureThread>(*m_pCore, m_statusBlock,
                                                 std::bind_front(&CQuillmarApp::SetBarcodeData, this)));
        return kOk;
    });
}

ErrorCode CQuillmarApp::StartPreMeasurement(ZR5_PremeasureType type, uint32_t rows, uint32_t columns) {
    return Logged("CQuillmarApp::StartPreMeasurement", [&] {
        const std::scoped_lock lock(m_stepMutex);
        if (const ErrorCode error = AdmitStep(gate::kStartPreMeasurement, m_SDKStatus == SDK_WAIT_FEED_COMPLETION))
            return error;
        PrepareHead();
        // Set before the worker starts, so that it cannot begin with the type of an earlier sheet.
        m_pCore->SetPreMeasurementType(type, rows, columns);
        RunStep(std::make_unique<CPreMeasurementThread>(*m_pCore, m_statusBlock,
                                                        std::bind_front(&CQuillmarApp::SetBarcodeData, this)));
        return kOk;
    });
}

ErrorCode CQuillmarApp::StartPatchRecognition(const RecognitionRequest& request, bool isSound,
                                              const std::function<void()>& prepareSheet) {
    const std::scoped_lock lock(m_stepMutex);
    const uint32_t status = m_SDKStatus;
    const bool isCaptured = status == SDK_WAIT_CAPTURE_COMPLETION || status == SDK_WAIT_PATCHRECOG_COMPLETION;
    // Judged ahead of the soundness check because prepareSheet has to run for an admitted call
    // even when its request is unsound. An unsound request returns kErrInvalidArgument in either
    // case, without a log entry, and starts no step.
    const ErrorCode admission = AdmitStep(gate::kStartPatchRecognition, isCaptured);
    // Never while a recognition runs, which then ends as it would have.
    if (admission == kOk) prepareSheet();
    if (!isSound) return kErrInvalidArgument;
    return Logged("CQuillmarApp::StartPatchRecognition", [&] {
        if (admission != kOk) return admission;
        RunStep(std::make_unique<CPatchRecognitionThread>(*m_pCore, m_statusBlock, request));
        return kOk;
    });
}

ErrorCode CQuillmarApp::StartMeasurement(ZR5_MeasureType type, uint32_t measurementMode, uint32_t measureNotice) {
    constexpr const char* kName = "CQuillmarApp::StartMeasurement";
    return Logged(kName, [&] {
        const std::scoped_lock lock(m_stepMutex);
        if (const ErrorCode error = AdmitStep(gate::kStartMeasurement, m_SDKStatus == SDK_WAIT_PATCHRECOG_COMPLETION))
            return error;
        // Applies to the recognised patches only; for a matched chart the patch list is built anew
        // below.
        if (type == ZR5_MEASURE_RECOGNISED && m_pCore->GetExistDisablePatchInRecogPatchList()) return kErrDisabledPatch;

        m_pCore->SetMeasurementMode(measurementMode);
        SDKLOG_printf("%s(measureType:%u measurementMode:0x%X measureNotice:%u)\n", kName, type, measurementMode,
                      measureNotice);
        // The temporary lives to the end of the statement, so the patches stay locked while they
        // are dumped.
        CBuffer::DumpPatchPositionData(m_pCore->Buffer().LockPatches().record);
        // If the list cannot be built, the chart coordinates are dropped and no step begins, so
        // the status stays at the completed recognition.
        if (const ErrorCode error = type == ZR5_MEASURE_MATCHED ? m_pCore->CreatePatchListFromChartCoordinate() : kOk) {
            m_pCore->DeleteChartCoordinate();
            return error;
        }
        RunMeasurement(measureNotice);
        return kOk;
    });
}

ErrorCode CQuillmarApp::StartMeasurement2(uint32_t measurementMode, uint32_t measureNotice) {
    return Logged("CQuillmarApp::StartMeasurement2", [&] {
        const std::scoped_lock lock(m_stepMutex);
        if (const ErrorCode error = AdmitStep(gate::kStartMeasurement2, m_SDKStatus == SDK_WAIT_PATCHRECOG_COMPLETION))
            return error;
        {
            // The inner block gives the patches free before the mode is set and the worker starts.
            const LockedPatches patches = m_pCore->Buffer().LockPatches();
            SDKLOG_printf("#Areas:%u #Patches:%u\n", patches.record.areaCount, patches.record.patchCount);
        }
        m_pCore->SetMeasurementMode(measurementMode);
        RunMeasurement(measureNotice);
        return kOk;
    });
}

/// The status follows a step only when the workflow thread next looks, and stays behind when it has left the sheet.
ErrorCode CQuillmarApp::AdmitStep(const GateErrors& errors, bool isStatusAllowed) const {
    // Example: a second StartCapture right after the first still finds SDK_WAIT_FEED_COMPLETION,
    // and only the step under way turns it down. The open block covers the other case, a sheet
    // already closed whose last status still looks right.
    return Admit(errors, isStatusAllowed && m_statusBlock.IsOpen() && !m_statusBlock.IsStepUnderWay());
}

/// Whatever the head was doing, it is to be idle for the sheet. A head that cannot be fails the measurement later.
void CQuillmarApp::PrepareHead() {
    constexpr uint8_t kResetMeasurement = 5;
    uint8_t sensorResult = 0;
    m_pCore->Sensor_StartMeasure(sensorResult, kResetMeasurement, 0);
}

// Callers hold m_stepMutex. The step is marked before the worker starts; the other way round, a
// quick worker's final report could be taken first, and the late mark would then block every
// further step of the sheet.
void CQuillmarApp::RunStep(std::unique_ptr<CWorkerThread> worker) {
    if (m_pWorker) m_pWorker->Stop();  // its final report is taken, so it is about to end
    m_pWorker = std::move(worker);
    m_statusBlock.BeginStep();
    m_pWorker->Start();
}

void CQuillmarApp::RunMeasurement(uint32_t measureNotice) {
    m_stopAPI = false;
    // Set before the step begins, because the workflow thread reads it on each look at the
    // measurement. With 0 it sends no patch count events.
    m_framework.SetNoticePatchCount(measureNotice);
    RunStep(std::make_unique<CMeasurementThread>(*m_pCore, m_statusBlock));
}

void CQuillmarApp::StopWorker() {
    // Closing comes first, since it wakes a worker that is waiting for its report to be taken and
    // could not react to Stop there.
    m_statusBlock.Close();
    if (m_pWorker) m_pWorker->Stop();
    m_pWorker.reset();
}

// ---- Beginning and ending a sheet ----

void CQuillmarApp::BeginSheet() {
    // Called by the workflow thread before it announces the end of the feed, so the block is open
    // by the time the host may start a capture.
    const std::scoped_lock lock(m_stepMutex);
    m_hasSheet = true;
    m_statusBlock.Open();
}

// Only leaves a request and returns: the workflow thread finds it at its next check and ends the
// sheet. It takes no step mutex, so it need not wait for a call that holds it.
ErrorCode CQuillmarApp::StopMeasurement(bool continueFeeding) {
    return Logged("CQuillmarApp::StopMeasurement", [&] {
        const uint32_t status = m_SDKStatus;
        const bool isRunning = status >= SDK_WAIT_AUTHORITY && status <= SDK_RUN_MEASURE;
        if (const ErrorCode error = Admit(gate::kStopMeasurement, isRunning)) return error;
        m_bContinueFeeding = continueFeeding;
        m_stopAPI = true;
        SDKLOG_printf("m_stopAPI <- 1\n");
        return kOk;
    });
}

ErrorCode CQuillmarApp::ExitMeasurement(const ZR5_DisplayImage* resultImage) {
    SDKLOG_printf("%s(viewResult:%u)\n", kExitName, resultImage != nullptr ? 1U : 0U);
    const std::scoped_lock lock(m_stepMutex);
    ErrorCode result = Admit(gate::kExitMeasurement, AwaitsExit(m_SDKStatus));
    bool endsSheet = result == kOk;
    if (endsSheet && resultImage != nullptr) {
        result = ShowResult(*resultImage);
        // A bad image keeps the sheet, so the host can call again with another. A failed display
        // keeps it too, except after a lost link, where the sheet ends although the error is still
        // returned.
        endsSheet = result == kOk || (result != kErrBadPanelImage && m_SDKStatus == SDK_WAIT_ERROR_COMMUNICATION);
    } else if (endsSheet) {
        // Must come before ResetSheet, which clears m_bContinueFeeding.
        m_nextFeed = NextFeedWithoutResult();
    }
    if (endsSheet) {
        // Must be complete before the status changes, or the next sheet could begin while this
        // one's data is being cleared.
        ResetSheet();
        m_SDKStatus = SDK_WAIT_AUTHORITY;  // which lets the workflow thread go on
    }
    SDKLOG_printf("%s -> %d\n", kExitName, result);
    return result;
}

ErrorCode CQuillmarApp::ShowResult(const ZR5_DisplayImage& record) {
    const std::optional<PanelImage> own = PanelImage::FromHost(record);
    if (!own) return kErrBadPanelImage;
    // Set only once the image has proved usable, so a rejected one leaves the choice for the next
    // feed unchanged.
    m_nextFeed = NextFeed::Ok;
    const PanelImage image = own->Over(PanelImage::BuiltIn(PanelRequest::Result));
    return m_pCore->DisplayImage(PanelRequest::Result, image.Record());
}

NextFeed CQuillmarApp::NextFeedWithoutResult() const {
    const uint32_t status = m_SDKStatus;
    const bool continuesFeeding = m_bContinueFeeding;
    if (IsOrderlyEnd(status)) {
        SDKLOG_printf("%s NextFeed=NORMAL, m_SDKStatus=%d\n", kExitName, status);
        return NextFeed::Normal;
    }
    // A cancelled sheet feeds on as normal only if StopMeasurement asked for it; a jam gives OK
    // whatever the flag says.
    const bool isNormal = status == SDK_WAIT_CANCEL_COMPLETION && continuesFeeding;
    SDKLOG_printf("%s NextFeed=%s, m_SDKStatus=%d, m_bContinueFeeding=%d\n", kExitName, isNormal ? "NORMAL" : "OK",
                  status, continuesFeeding);
    return isNormal ? NextFeed::Normal : NextFeed::Ok;
}

void CQuillmarApp::DiscardLeftOverSheet() {
    const std::scoped_lock lock(m_stepMutex);
    // The flag is cleared by ResetSheet, so a sheet that ExitMeasurement has ended is not reset
    // twice.
    if (m_hasSheet) ResetSheet();
}

void CQuillmarApp::ResetSheet() {
    // The worker goes first, as it could otherwise store readings or a barcode after they have
    // been cleared.
    StopWorker();
    m_pCore->ClearMeasuredData();
    m_pCore->Buffer().ClearPatchPositionData();
    m_pCore->DeleteChartCoordinate();
    m_pCore->DeleteTemplateMatchingResult();
    SetBarcodeData({});
    m_stopAPI = false;
    m_bContinueFeeding = false;
    m_hasSheet = false;
}
