// What the threads of the four steps have in common. One runs once, and reports to the workflow thread through the
// status block. It ends by itself when its work is done, and soon after the verdict has turned bad or the block is
// closed.
#pragma once

#include <functional>

#include "core/cquillmarcore.h"
#include "link/ithread.h"
#include "workflow/statusblock.h"

/// Whether a worker's result says that the base unit cannot be reached.
bool IsLinkError(ErrorCode result);

class CWorkerThread : public IThread {
public:
    ErrorCode Start() final;

    /// Close the status block first. A computation is not interrupted. The owner calls this before it deletes a worker.
    void Stop() final { m_thread.Stop(); }

protected:
    using Report = FrameworkStatusBlock::Report;

    /// The step in which a worker looks for what the unit sends.
    static constexpr std::chrono::milliseconds kShortStep{10};

    CWorkerThread(const char* name, CQuillmarCore& core, FrameworkStatusBlock& statusBlock)
        : m_name(name), m_pCore(&core), m_statusBlock(statusBlock) {}

    virtual void thread() = 0;

    /// The result of `work`; an exception becomes a code too, so that the step always ends in a report.
    ErrorCode Attempt(const std::function<ErrorCode()>& work) const;

    bool IsVerdictOk() const { return m_statusBlock.GetFrameworkStatus() == FWSTATUS_OK; }
    DeviceStatusWords UnitStatus() const { return m_pCore->Buffer().GetStatusWords(); }

    /// Both ask `goesOn` every `step` until it says no. A wait for CIS lines also ends, with kErrLinkWentQuiet, when
    /// none has come for as long as a reply may take: the keep-alive may be off.
    void WaitWhile(const std::function<bool()>& goesOn, platform::Duration step = kShortStep);
    ErrorCode WaitForLinesWhile(const std::function<bool()>& goesOn, platform::Duration step = kShortStep);

    const char* const m_name;
    CQuillmarCore* const m_pCore;
    FrameworkStatusBlock& m_statusBlock;

private:
    StoppableThread m_thread;
};
