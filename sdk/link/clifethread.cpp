#include "link/clifethread.h"

#include "diagnostics/sdklog.h"

namespace {

constexpr std::chrono::milliseconds kKeepAlivePeriod{2000};

}  // namespace

ErrorCode CLifeThread::Start() {
    m_thread.Start("CLifeThread::thread", [this] { thread(); });
    return kOk;
}

void CLifeThread::thread() {
    while (!m_thread.IsStopping()) {
        if (m_polling == LifePolling::Off) {
            m_thread.Pause(kPollingStep);
            continue;
        }
        const platform::TimePoint nextCycle = platform::Now() + kKeepAlivePeriod;
        // Any answer shows that the unit is there, whatever its result.
        CBaseCommand_0x0000 keepAlive;
        if (m_pCommunication->SendCommand(keepAlive) != kOk) {
            if (m_thread.IsStopping()) return;
            SDKLOG_printf("LifeThread timeout!!\n");
            m_isAlive = false;
            return;
        }
        m_thread.Pause(nextCycle - platform::Now());
    }
}
