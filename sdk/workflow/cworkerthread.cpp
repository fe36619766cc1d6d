/*
 * Gives the workers their thread, their barrier against exceptions and their two ways of waiting.
 * Start runs the virtual thread() on m_thread, and both waits pause on that same thread object, so
 * a pause that is refused ends them early.
 */
#include "workflow/cworkerthread.h"

#include "core/recognition/barrier.h"
#include "link/linkerrors.h"
#include "workflow/apperrors.h"

bool IsLinkError(ErrorCode result) {
    // The code does not tell which link was in use, so it is compared with the errors of both.
    const auto isOf = [result](const TransportErrors& errors) {
        return result == errors.lastFragmentNotSent || result == errors.fragmentNotSent ||
               result == errors.replyTimeout || result == errors.panelReplyTimeout;
    };
    return isOf(kSocketErrors) || isOf(kUsbErrors) || result == kErrLinkWentQuiet;
}

ErrorCode CWorkerThread::Start() {
    m_thread.Start(m_name, [this] { thread(); });
    return kOk;
}

ErrorCode CWorkerThread::Attempt(const std::function<ErrorCode()>& work) const {
    return RunBehindBarrier(m_name, kUnforeseenErrors, work);
}

void CWorkerThread::WaitWhile(const std::function<bool()>& goesOn, platform::Duration step) {
    // The condition is asked before the first pause, so a wait for something already done costs no
    // time.
    while (goesOn() && m_thread.Pause(step)) {
    }
}

ErrorCode CWorkerThread::WaitForLinesWhile(const std::function<bool()>& goesOn, platform::Duration step) {
    uint32_t lineCount = 0;
    platform::TimePoint lastArrival = platform::Now();
    while (goesOn() && m_thread.Pause(step)) {
        const uint32_t stored = m_pCore->Buffer().StoredLines().Count();
        // Any change of the count, not just growth, restarts the clock; the clock first starts on
        // entry.
        if (std::exchange(lineCount, stored) != stored) lastArrival = platform::Now();
        if (platform::Now() - lastArrival >= kReplyTimeout) return kErrLinkWentQuiet;
    }
    // Also reached when the pause is refused, so kOk does not prove that `goesOn` has said no.
    return kOk;
}
