// The workflow of one sheet, from its feed to the end of its measurement. The host starts each step; this thread
// follows the worker's reports, and keeps judging the base unit meanwhile.

#include "diagnostics/sdklog.h"
#include "workflow/cframeworkthread.h"
#include "workflow/cquillmarapp.h"

namespace {

constexpr const char* kName = "CFrameworkThread::sequenceMeasure";
constexpr int kMaxWaitLines = 5;

/// The numbers by which the log tells the places of the sequence apart.
enum class Place {
    BeforeFeed = 401,
    BeforeRecognition = 572,
    AfterRecognition = 655,
    BeforeMeasuring = 703,
    End = 823
};

void LogVerdict(Place place, FwStatus verdict) {
    SDKLOG_printf("Line %d: statusCheck=%s\n", static_cast<int>(place), GetFwStatusName(verdict));
}

FwStatus VerdictOn(const DeviceStatusWords& unit, uint32_t jobID) {
    if (unit.IsJammed()) return FWSTATUS_JAM_ERROR;
    if (unit.mecha == Mecha::CoverOpen) return FWSTATUS_COVER_ERROR;
    if (unit.mecha == Mecha::Fatal) return FWSTATUS_FATAL_ERROR;
    if (!unit.HasAuthority() || unit.jobID != jobID) return FWSTATUS_LEVEL_ERROR;
    if (unit.HasSensorError()) return FWSTATUS_SENSOR_ERROR;
    return unit.stop == StopCause::StopKey ? FWSTATUS_USER_CANCEL : FWSTATUS_OK;
}

SDKStatus StatusOfFailure(PremeasureStatus report) {
    switch (report) {
        case PREMEASURE_COMM_ERROR: return SDK_WAIT_ERROR_COMMUNICATION;
        case PREMEASURE_CIS_OVERRUN: return SDK_WAIT_ERROR_CHARTTOOLONG;
        case PREMEASURE_MEMORY_ERROR: return SDK_WAIT_ERROR_MEMORY;
        default: return SDK_WAIT_ERROR_PREMEASURE;
    }
}

SDKStatus StatusAfter(MeasureStatus report) {
    switch (report) {
        case MEASURE_COMPLETION: return SDK_WAIT_MEASURE_COMPLETION;
        case MEASURE_COMM_ERROR: return SDK_WAIT_ERROR_COMMUNICATION;
        case MEASURE_MEMORY_ERROR: return SDK_WAIT_ERROR_MEMORY;
        default: return SDK_WAIT_ERROR_MEASURE;
    }
}

}  // namespace

ErrorCode CFrameworkThread::sequenceMeasure(uint32_t jobID) {
    SDKLOG_printf("%s(jobID:%d) start\n", kName, jobID);
    m_sheetJobID = jobID;
    Sheet sheet = {.jobID = jobID};
    if (FollowFeed(sheet) && FollowCapture(sheet) && AwaitRecognitionStart(sheet)) {
        // In place of the measurement the host may start another recognition, as often as it likes.
        while (FollowRecognition(sheet) && AwaitMeasurementStart(sheet)) {
            if (m_app.StatusBlock().Peek().measureStatus == MEASURE_RUN) FollowMeasurement(sheet);
            if (!GoesOn(sheet)) break;
            SDKLOG_printf("goto LABEL_REPATCH_RECOG(Measurement start wait block)\n");
        }
    }
    m_app.StatusBlock().Close();
    LogVerdict(Place::End, sheet.verdict);
    const ErrorCode result = EndSheet(sheet);
    m_sheetJobID.reset();
    SDKLOG_printf("%s(jobID:%d) -> %d\n", kName, jobID, result);
    return result;
}

bool CFrameworkThread::FollowFeed(Sheet& sheet) {
    const auto isInPlace = [this] { return UnitStatus().mecha == Mecha::SheetInPlace; };
    // A quick feed may be over between two looks.
    const bool isComing = AwaitWhileOk(sheet, [&] { return UnitStatus().mecha == Mecha::Feeding || isInPlace(); });
    LogVerdict(Place::BeforeFeed, sheet.verdict);
    if (!isComing) return false;

    m_app.BeginSheet();
    const PanelImage feeding = m_app.Panels().Get(PanelRequest::Feeding);
    sheet.displayResult = m_pCore->DisplayImage(PanelRequest::Feeding, feeding.Record());
    NotifyEvent(SDK_RUN_FEED);
    if (!AwaitWhileOk(sheet, isInPlace)) return false;
    NotifyEvent(SDK_WAIT_FEED_COMPLETION);
    return true;
}

bool CFrameworkThread::FollowCapture(Sheet& sheet) {
    FrameworkStatusBlock& block = m_app.StatusBlock();
    if (!AwaitWhileOk(sheet, [&] { return block.Peek().preMeasureStatus == PREMEASURE_RUN_CAPTURE; })) return false;
    block.Ack();
    NotifyEvent(SDK_RUN_CAPTURE);

    const PremeasureStatus report = AwaitReportAfter(PREMEASURE_RUN_CAPTURE, sheet);
    if (report != PREMEASURE_CAPTURE_DONE) sheet.finishStatus = StatusOfFailure(report);
    if (!GoesOn(sheet)) return false;
    NotifyEvent(SDK_WAIT_CAPTURE_COMPLETION);
    return true;
}

bool CFrameworkThread::AwaitRecognitionStart(Sheet& sheet) {
    return AwaitWhileOk(sheet, [this] {
        const PremeasureStatus report = m_app.StatusBlock().Peek().preMeasureStatus;
        if (m_recognitionWaitLines < kMaxWaitLines)
            SDKLOG_printf("[%d]block5 GetPreMeasureStatus -> %s\n", m_recognitionWaitLines++,
                          GetPremeasureStatusName(report));
        return report == PREMEASURE_RUN_PATCHRECOG;
    });
}

bool CFrameworkThread::FollowRecognition(Sheet& sheet) {
    m_app.StatusBlock().Ack();
    NotifyEvent(SDK_RUN_PATCHRECOG);
    LogVerdict(Place::BeforeRecognition, sheet.verdict);

    const PremeasureStatus report = AwaitReportAfter(PREMEASURE_RUN_PATCHRECOG, sheet);
    if (report == PREMEASURE_PATCHRECOG_DONE) {
        const ZR5_PremeasureError error = m_pCore->PremeasureErrorCode();
        SDKLOG_printf("%s %u: m_premeasureErrorCode: %s\n", kName, __LINE__, GetPremeasureErrorName(error));
        if (error >= PREMEASURE_E_DEFDATA_OTHER_MISMATCH) sheet.finishStatus = SDK_WAIT_ERROR_PREMEASURE;
    } else {
        sheet.finishStatus = StatusOfFailure(report);
    }
    LogVerdict(Place::AfterRecognition, sheet.verdict);
    if (!GoesOn(sheet)) return false;
    NotifyEvent(SDK_WAIT_PATCHRECOG_COMPLETION);
    return true;
}

/// Also ends at the start of another recognition.
bool CFrameworkThread::AwaitMeasurementStart(Sheet& sheet) {
    return AwaitWhileOk(sheet, [this] {
        const auto [recognition, measurement] = m_app.StatusBlock().Peek();
        if (m_measurementWaitLines < kMaxWaitLines)
            SDKLOG_printf("[%d]block7 GetPreMeasureStatus -> %s, GetMeasureStatus -> %s\n", m_measurementWaitLines++,
                          GetPremeasureStatusName(recognition), GetMeasureStatusName(measurement));
        return recognition == PREMEASURE_RUN_PATCHRECOG || measurement == MEASURE_RUN;
    });
}

void CFrameworkThread::FollowMeasurement(Sheet& sheet) {
    sheet.isMeasured = true;
    m_app.StatusBlock().Ack();
    NotifyEvent(SDK_RUN_MEASURE);
    SDKLOG_printf("Measurement start(Measurement start wait block)\n");
    LogVerdict(Place::BeforeMeasuring, sheet.verdict);

    uint32_t prevNoticeCount = 0;
    MeasureStatus report = MEASURE_RUN;
    while (report == MEASURE_RUN && m_thread.Pause(kPollingStep)) {
        report = CheckWorker(sheet).measureStatus;
        NotifyPatchCount(prevNoticeCount);
    }
    m_app.StatusBlock().Ack();
    sheet.finishStatus = StatusAfter(report);
}

void CFrameworkThread::NotifyPatchCount(uint32_t& prevNoticeCount) {
    const uint32_t step = m_NoticePatchCount;
    const ZR5_Status status = EventRecord();
    if (m_app.EventHandler() == nullptr || step == 0 || status.measuredCounts < uint64_t{prevNoticeCount} + step)
        return;

    const uint32_t newCount = status.measuredCounts - prevNoticeCount;
    SDKLOG_printf("status.measuredCounts:%u prevNoticeCount:%u m_NoticePatchCount:%u newCount:%u\n",
                  status.measuredCounts, prevNoticeCount, step, newCount);
    m_pCore->Buffer().DumpFinishedPatches(prevNoticeCount, newCount);
    prevNoticeCount = status.measuredCounts / step * step;
    CallEventHandler(SDK_NOTYFY_PATCHCOUNT, status);
}

// ---- The verdict ----

FwStatus CFrameworkThread::checkStatus(uint32_t jobID) const {
    FwStatus verdict = VerdictOn(UnitStatus(), jobID);
    if (verdict == FWSTATUS_OK && m_app.IsStopRequested()) verdict = FWSTATUS_USER_CANCEL;
    if (verdict == FWSTATUS_OK && m_pCore->IsLinkLost()) verdict = FWSTATUS_COMM_ERROR;
    if (verdict != FWSTATUS_OK) SDKLOG_printf("%s -> %s\n", "CFrameworkThread::checkStatus", GetFwStatusName(verdict));
    return verdict;
}

/// The unit ends the job of a sheet that the operator takes out. While the sheet is measured, that is no switch of
/// jobs: the measurement reports the loss of its sheet, as it does outside a job, and the page ends with its event.
uint32_t CFrameworkThread::JobToJudge(const Sheet& sheet) const {
    const DeviceStatusWords unit = UnitStatus();
    const bool isTakenOut = sheet.isMeasured && unit.HasAuthority() && unit.IsReady();
    return isTakenOut ? unit.jobID : sheet.jobID;
}

void CFrameworkThread::Check(Sheet& sheet) {
    FwStatus verdict = checkStatus(JobToJudge(sheet));
    // A stop lets the capture finish, which without a link it never does.
    if (verdict == FWSTATUS_USER_CANCEL && m_pCore->IsLinkLost()) verdict = FWSTATUS_COMM_ERROR;
    if (verdict == FWSTATUS_OK) return;
    sheet.verdict = verdict;
    m_app.StatusBlock().SetFrameworkStatus(verdict);
}

bool CFrameworkThread::GoesOn(const Sheet& sheet) const {
    return sheet.verdict == FWSTATUS_OK && !sheet.finishStatus && !m_thread.IsStopping();
}

bool CFrameworkThread::AwaitWhileOk(Sheet& sheet, const std::function<bool()>& hasCome) {
    for (Check(sheet); GoesOn(sheet); Check(sheet)) {
        if (hasCome()) return true;
        m_thread.Pause(kPollingStep);
    }
    return false;
}

/// The verdict is taken after the report, so that a worker which failed over a jam is not taken for the cause.
FrameworkStatusBlock::Progress CFrameworkThread::CheckWorker(Sheet& sheet) {
    const FrameworkStatusBlock::Progress progress = m_app.StatusBlock().Peek();
    Check(sheet);
    return progress;
}

/// Takes the worker's next report. A bad verdict does not end the wait, but makes the worker report soon.
PremeasureStatus CFrameworkThread::AwaitReportAfter(PremeasureStatus running, Sheet& sheet) {
    PremeasureStatus report = running;
    while (report == running && m_thread.Pause(kPollingStep)) report = CheckWorker(sheet).preMeasureStatus;
    m_app.StatusBlock().Ack();
    return report;
}
