// A call to every wait that watches it to end, and for good: one thread raises it, any number of others watch.
#pragma once

#include <atomic>

#include "platform/descriptor.h"

namespace platform {

class WakeUp {
public:
    /// When the system has no descriptor to spare, waits cannot watch it and only IsRaised tells.
    WakeUp();
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;
    ~WakeUp() = default;

    void Raise();
    bool IsRaised() const { return isRaised_; }

    /// Readable once raised, for AwaitReady and the waits built on it. May be invalid; see the constructor.
    const Descriptor& Watched() const { return event_; }

private:
    Descriptor event_;
    std::atomic<bool> isRaised_ = false;
};

}  // namespace platform
