// What every thread of the instrument side is built on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "protocol/errorcode.h"

/// An object with a thread of its own. Its destructor stops the thread.
class IThread {
public:
    virtual ~IThread() = default;

    virtual ErrorCode Start() = 0;

    /// Returns once the thread has ended. Never call it from that thread.
    virtual void Stop() = 0;
};

/// A thread with a stop flag. Make it its owner's last member, so that it ends before the others are destroyed.
class StoppableThread {
public:
    ~StoppableThread() { Stop(); }

    /// Stops an earlier run, clears the flag and runs `body`. An exception ends the thread, not the host; it is logged
    /// under `name`.
    void Start(const char* name, std::function<void()> body);

    /// Sets the flag and ends a pause; it does not wait. The thread itself may call it.
    void RequestStop();

    /// RequestStop, then waits for the thread's end.
    void Stop();

    bool IsStopping() const { return m_isStopping; }

    /// Sleeps, but no longer than until a stop is requested. Returns whether to go on.
    bool Pause(platform::Duration duration);

private:
    std::mutex m_mutex;  // held while m_isStopping is set, so that no pause misses it
    std::condition_variable m_stopRequested;
    std::atomic<bool> m_isStopping = true;
    std::thread m_thread;
};
