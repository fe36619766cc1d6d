#include "link/ithread.h"

#include "diagnostics/exceptionhandler.h"
#include "diagnostics/sdklog.h"

void StoppableThread::Start(const char* name, std::function<void()> body) {
    Stop();
    m_isStopping = false;
    m_thread = std::thread([name, body = std::move(body)] {
        try {
            body();
        } catch (const std::exception& exception) {
            if (SDKLOG_isOpen()) SDKLOG_printf("%s", DescribeException(&exception, name).c_str());
        } catch (...) {
            if (SDKLOG_isOpen()) SDKLOG_printf("%s", DescribeException(nullptr, name).c_str());
        }
    });
}

void StoppableThread::RequestStop() {
    const std::scoped_lock lock(m_mutex);
    m_isStopping = true;
    m_stopRequested.notify_all();
}

void StoppableThread::Stop() {
    RequestStop();
    if (m_thread.joinable()) m_thread.join();
}

bool StoppableThread::Pause(platform::Duration duration) {
    std::unique_lock lock(m_mutex);
    return !platform::WaitFor(m_stopRequested, lock, duration, [this] { return IsStopping(); });
}
