/*
 * Passes a worker's reports to the workflow thread and the thread's verdict back, all under one
 * mutex. A worker stores its status and then blocks until Ack; taking a final report also ends the
 * step. Open must precede the steps of a sheet, and Close releases a waiting worker and lets later
 * reports return at once.
 */
#include "workflow/statusblock.h"

#include "diagnostics/sdklog.h"

void FrameworkStatusBlock::Open() {
    const std::scoped_lock lock(m_mutex);
    m_progress = {};
    m_fwStatus = FWSTATUS_OK;
    m_isStepUnderWay = false;
    m_isOpen = true;
}

void FrameworkStatusBlock::Close() {
    const std::scoped_lock lock(m_mutex);
    // Gives a worker that asks after the close a reason to stop, while an earlier verdict such as
    // a jam is kept.
    if (m_fwStatus == FWSTATUS_OK) m_fwStatus = FWSTATUS_USER_CANCEL;
    m_isOpen = false;
    m_taken.notify_all();
}

void FrameworkStatusBlock::SetFrameworkStatus(FwStatus verdict) {
    const std::scoped_lock lock(m_mutex);
    m_fwStatus = verdict;
}

FrameworkStatusBlock::Progress FrameworkStatusBlock::Peek() const {
    const std::scoped_lock lock(m_mutex);
    return m_progress;
}

void FrameworkStatusBlock::Ack() {
    const std::scoped_lock lock(m_mutex);
    if (m_lastReport == Report::Final) m_isStepUnderWay = false;
    m_isTaken = true;
    m_taken.notify_all();
}

bool FrameworkStatusBlock::IsStepUnderWay() const {
    const std::scoped_lock lock(m_mutex);
    return m_isOpen && m_isStepUnderWay;
}

void FrameworkStatusBlock::BeginStep() {
    const std::scoped_lock lock(m_mutex);
    m_isStepUnderWay = true;
}

void FrameworkStatusBlock::SetPreMeasureStatus(PremeasureStatus status, Report report) {
    std::unique_lock lock(m_mutex);
    m_progress.preMeasureStatus = status;
    AwaitAck(lock, report);
}

void FrameworkStatusBlock::SetMeasureStatus(MeasureStatus status, Report report) {
    std::unique_lock lock(m_mutex);
    m_progress.measureStatus = status;
    AwaitAck(lock, report);
}

void FrameworkStatusBlock::AwaitAck(std::unique_lock<std::mutex>& lock, Report report) {
    m_lastReport = report;
    m_isTaken = false;
    // The wait gives up the mutex, without which Ack could not get in, and the condition absorbs
    // wake-ups without cause.
    m_taken.wait(lock, [this] { return m_isTaken || !m_isOpen; });
}

FwStatus FrameworkStatusBlock::GetFrameworkStatus() const {
    const std::scoped_lock lock(m_mutex);
    if (m_fwStatus != FWSTATUS_OK) SDKLOG_printf("GetFrameworkStatus -> %s\n", GetFwStatusName(m_fwStatus));
    return m_fwStatus;
}

bool FrameworkStatusBlock::IsOpen() const {
    const std::scoped_lock lock(m_mutex);
    return m_isOpen;
}
