// The workflow between sheets: it waits for the unit, runs the pages of a job, and sends the events.

#include "workflow/cframeworkthread.h"

#include "core/recognition/barrier.h"
#include "diagnostics/sdklog.h"
#include "workflow/cquillmarapp.h"

namespace {

thread_local bool tIsFrameworkThread = false;

/// The error of a mechanism that the operator can put right between sheets.
std::optional<SDKStatus> HindranceOf(const DeviceStatusWords& unit) {
    if (unit.IsJammed()) return SDK_WAIT_ERROR_PAPERJAM;
    if (unit.mecha == Mecha::CoverOpen) return SDK_WAIT_ERROR_COVEROPEN;
    return std::nullopt;
}

}  // namespace

ErrorCode CFrameworkThread::Start() {
    m_thread.Start("CFrameworkThread::thread", [this] { thread(); });
    return kOk;
}

bool CFrameworkThread::IsCallingThread() { return tIsFrameworkThread; }

void CFrameworkThread::thread() {
    tIsFrameworkThread = true;
    while (!m_thread.IsStopping() && AwaitAuthority() && AwaitReady()) RunJob(UnitStatus().jobID);
}

bool CFrameworkThread::AwaitAuthority() {
    if (UnitStatus().Level == 0) NotifyEvent(SDK_WAIT_NO_AUTHORITY);
    while (UnitStatus().Level == 0) {
        if (!NextStep()) return false;
    }
    return true;
}

bool CFrameworkThread::AwaitReady() {
    for (DeviceStatusWords unit = UnitStatus(); !unit.IsReady(); unit = UnitStatus()) {
        // Without a link the unit's last words would be reported for ever.
        if (const auto hindrance = HindranceOf(unit); hindrance && !m_pCore->IsLinkLost()) {
            CallEventHandler(*hindrance, m_app.GetStatus());
            waitingExitCall(*hindrance);
        }
        if (!NextStep()) return false;
    }
    return true;
}

bool CFrameworkThread::AwaitReadyForPage() {
    while (!UnitStatus().IsReady()) {
        if (!NextStep()) return false;
    }
    return !m_thread.IsStopping();
}

void CFrameworkThread::RunJob(uint32_t jobID) {
    const uint32_t pageCount = PageCountOf(jobID);
    if (pageCount == 0) NextStep();
    for (uint32_t sheetNo = 0; sheetNo < pageCount && AwaitReadyForPage(); ++sheetNo) {
        if (RunPage(sheetNo, jobID) != kOk) break;
    }
    m_app.SetCurrentPageNo(0);
}

uint32_t CFrameworkThread::PageCountOf(uint32_t jobID) const {
    if (jobID == 0) return 1;
    const JIG_JobList list = m_pCore->Buffer().GetJobList();
    for (const ZR5_JobEntry& job : UsedEntries(list.jobs, list.count)) {
        if (job.jobID == jobID) return job.pageCount;
    }
    return 0;
}

ErrorCode CFrameworkThread::RunPage(uint32_t sheetNo, uint32_t jobID) {
    m_app.DiscardLeftOverSheet();
    if (const ErrorCode error = sequenceFeed(sheetNo, jobID)) {
        m_pCore->SetLifePolling(LifePolling::Off);
        EndWithLostLink();
        return error;
    }
    NotifyEvent(SDK_WAIT_AUTHORITY);
    m_app.SetCurrentPageNo(sheetNo + 1);
    return sequenceMeasure(jobID);
}

/// The panel asks for the sheet, and the kind of request tells the unit how to take it.
ErrorCode CFrameworkThread::sequenceFeed(uint32_t sheetNo, uint32_t jobID) {
    constexpr const char* kName = "CFrameworkThread::sequenceFeed";
    const DeviceStatusWords unit = UnitStatus();
    SDKLOG_printf("%s sheetNo=%d, ADF=%d, jobID=%d start\n", kName, sheetNo, unit.HasPaper(), jobID);
    const PanelImages& panels = m_app.Panels();
    const std::optional<PanelImage> page = jobID != 0 ? panels.ChangeImageInsertPaper(jobID, sheetNo) : std::nullopt;

    PanelRequest request = PanelRequest::InsertSheet;
    if (!unit.HasPaper()) {
        SDKLOG_printf("%s NonADF NEXTFEED_NORMAL\n", kName);
    } else if (m_app.GetNextFeed() == NextFeed::Ok || unit.paper == kPaperNewStack) {
        SDKLOG_printf("%s ADF NEXTFEED_OK, paperStatus=%d\n", kName, unit.paper);
        request = PanelRequest::NextFromFeeder;
    } else {
        SDKLOG_printf("%s ADF NEXTFEED_NORMAL, paperStatus=%d\n", kName, unit.paper);
    }
    const PanelImage image = page ? page->Over(panels.Get(request)) : panels.Get(request);
    return m_pCore->DisplayImage(request, image.Record());
}

bool CFrameworkThread::NextStep() {
    if (m_pCore->IsLinkLost()) EndWithLostLink();
    return m_thread.Pause(kPollingStep);
}

void CFrameworkThread::EndWithLostLink() {
    waitingExitCall(SDK_WAIT_ERROR_COMMUNICATION);
    m_thread.RequestStop();
}

void CFrameworkThread::CallEventHandler(SDKStatus status, const ZR5_Status& record) {
    constexpr const char* kName = "CFrameworkThread::CallEventHandler";
    const ZR5_DeviceEventHandler handler = m_app.EventHandler();
    // Set before the stop flag is read: who has asked for a stop then either sees this, or no call follows.
    m_isInHandler = true;
    if (handler != nullptr && !m_thread.IsStopping()) {
        SDKLOG_printf("%s(SDKStatus:%s JobID:%u CurrentPageNo:%u MeasuredCounts:%u) {\n", kName,
                      GetSdkStateName(status), record.jobID, record.currentPageNo, record.measuredCounts);
        RunBehindBarrier(kName, kUnforeseenErrors, [&] {
            handler(status, record.jobID, record.currentPageNo, record.measuredCounts);
            return kOk;
        });
        SDKLOG_printf("} %s(SDKStatus:%s JobID:%u CurrentPageNo:%u MeasuredCounts:%u)\n", kName,
                      GetSdkStateName(status), record.jobID, record.currentPageNo, record.measuredCounts);
    }
    m_isInHandler = false;
}

ZR5_Status CFrameworkThread::EventRecord() const {
    ZR5_Status record = m_app.GetStatus();
    if (m_sheetJobID) record.jobID = *m_sheetJobID;
    return record;
}

void CFrameworkThread::NotifyEvent(SDKStatus status) {
    m_app.SetSDKStatus(status);
    CallEventHandler(status, EventRecord());
}

/// A lost link does not end this wait: the host may still be fetching the readings.
void CFrameworkThread::waitingExitCall(SDKStatus status) {
    SDKLOG_printf("%s:callbackParam=%s\n", "CFrameworkThread::waitingExitCall", GetSdkStateName(status));
    NotifyEvent(status);
    while (m_app.GetSDKStatus() == status && m_thread.Pause(kPollingStep)) {
    }
}
