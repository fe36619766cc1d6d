// Where the workflow thread and the worker of a step meet. The worker reports how far it has come, and goes on only
// when the workflow has taken the report, so that the host misses no event. The workflow in turn leaves its verdict on
// the base unit for the worker.
#pragma once

#include <condition_variable>
#include <mutex>

#include "core/statusnames.h"

class FrameworkStatusBlock {
public:
    struct Progress {
        PremeasureStatus preMeasureStatus = PREMEASURE_WAIT;
        MeasureStatus measureStatus = MEASURE_WAIT;
    };

    /// Whether a report is the last of its step.
    enum class Report { Interim, Final };

    // ---- The workflow thread ----

    /// Starts a sheet with a clean block.
    void Open();

    /// No further report is taken: a worker that waits for that goes on, and finds the verdict bad.
    void Close();

    void SetFrameworkStatus(FwStatus verdict);
    Progress Peek() const;

    /// Acknowledges the last report.
    void Ack();

    // ---- The host ----

    /// The step lasts until its final report is taken, or the block closed.
    void BeginStep();
    bool IsStepUnderWay() const;

    // ---- The worker ----

    /// Both block until the report is taken, or the block closed.
    void SetPreMeasureStatus(PremeasureStatus status, Report report);
    void SetMeasureStatus(MeasureStatus status, Report report);

    /// Logs a verdict that is not FWSTATUS_OK.
    FwStatus GetFrameworkStatus() const;

    /// False once the workflow has left the sheet.
    bool IsOpen() const;

private:
    void AwaitAck(std::unique_lock<std::mutex>& lock, Report report);

    mutable std::mutex m_mutex;  // guards all below
    std::condition_variable m_taken;
    Progress m_progress;
    FwStatus m_fwStatus = FWSTATUS_OK;
    Report m_lastReport = Report::Interim;
    bool m_isTaken = true;
    bool m_isOpen = false;
    bool m_isStepUnderWay = false;
};
