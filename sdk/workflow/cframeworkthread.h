// The workflow of a connection. Its thread watches the base unit in steps of 100 ms, runs sheet after sheet, and tells
// the host of each change of the SDK status. Nothing else calls the host's event handler.
#pragma once

#include <atomic>
#include <optional>

#include "core/cquillmarcore.h"
#include "link/ithread.h"
#include "workflow/statusblock.h"

class CQuillmarApp;

class CFrameworkThread final : public IThread {
public:
    CFrameworkThread(CQuillmarApp& app, CQuillmarCore& core) : m_app(app), m_pCore(&core) {}

    /// The thread also ends by itself, when the link is lost and the host has acknowledged that.
    ErrorCode Start() override;
    void Stop() override { m_thread.Stop(); }

    /// No further event is sent. It does not wait, so the event handler may call it.
    void RequestStop() { m_thread.RequestStop(); }

    /// Whether the caller is the event handler.
    static bool IsCallingThread();
    bool IsInHandler() const { return m_isInHandler; }

    /// How many measured patches make a patch-count event; 0 for none.
    void SetNoticePatchCount(uint32_t count) { m_NoticePatchCount = count; }

private:
    /// One sheet on its way through the unit.
    struct Sheet {
        uint32_t jobID = 0;
        FwStatus verdict = FWSTATUS_OK;           ///< It stays bad when its cause goes away.
        std::optional<SDKStatus> finishStatus{};  ///< How a worker has ended the sheet.
        bool isMeasured = false;                  ///< Its measurement has begun.
        ErrorCode displayResult = kOk;
    };

    // ---- Jobs and events (cframeworkthread.cpp). Each "Await" returns whether what it waited for has come. ----

    void thread();
    bool AwaitAuthority();
    bool AwaitReady();
    bool AwaitReadyForPage();
    void RunJob(uint32_t jobID);
    uint32_t PageCountOf(uint32_t jobID) const;
    ErrorCode RunPage(uint32_t sheetNo, uint32_t jobID);
    ErrorCode sequenceFeed(uint32_t sheetNo, uint32_t jobID);

    /// Pauses for a step. False when the thread is to end, which a lost link brings about.
    bool NextStep();
    void EndWithLostLink();

    void CallEventHandler(SDKStatus status, const ZR5_Status& record);

    /// The status, with the job of the sheet under way: the unit ends the job as its last page leaves.
    ZR5_Status EventRecord() const;
    void NotifyEvent(SDKStatus status);
    void waitingExitCall(SDKStatus status);

    DeviceStatusWords UnitStatus() const { return m_pCore->Buffer().GetStatusWords(); }

    // ---- A sheet (sheetsequence.cpp). Each stage returns whether the sheet goes on. ----

    ErrorCode sequenceMeasure(uint32_t jobID);
    bool FollowFeed(Sheet& sheet);
    bool FollowCapture(Sheet& sheet);
    bool AwaitRecognitionStart(Sheet& sheet);
    bool FollowRecognition(Sheet& sheet);
    bool AwaitMeasurementStart(Sheet& sheet);
    void FollowMeasurement(Sheet& sheet);
    void NotifyPatchCount(uint32_t& prevNoticeCount);

    FwStatus checkStatus(uint32_t jobID) const;
    uint32_t JobToJudge(const Sheet& sheet) const;
    void Check(Sheet& sheet);
    bool GoesOn(const Sheet& sheet) const;
    bool AwaitWhileOk(Sheet& sheet, const std::function<bool()>& hasCome);
    FrameworkStatusBlock::Progress CheckWorker(Sheet& sheet);
    PremeasureStatus AwaitReportAfter(PremeasureStatus running, Sheet& sheet);

    // ---- Its end (sheetending.cpp) ----

    ErrorCode EndSheet(const Sheet& sheet);
    ErrorCode EndByVerdict(FwStatus verdict);
    void BreakOff(SDKStatus status);
    void ParkMechanics();

    CQuillmarApp& m_app;
    CQuillmarCore* const m_pCore;
    std::atomic<uint32_t> m_NoticePatchCount = 0;
    std::atomic<bool> m_isInHandler = false;

    // Only the first few passes of these two waits are logged, over the life of the library.
    int m_recognitionWaitLines = 0;
    int m_measurementWaitLines = 0;

    std::optional<uint32_t> m_sheetJobID;  ///< From the start of a sheet's sequence until the host has ended it.

    StoppableThread m_thread;
};
