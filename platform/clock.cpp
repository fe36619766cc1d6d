#include "platform/clock.h"

#include <atomic>
#include <thread>

namespace platform {
namespace {

std::atomic<const Clock*> gReplacement = nullptr;

}  // namespace

void SetClock(const Clock* clock) { gReplacement = clock; }

TimePoint Now() {
    const Clock* clock = gReplacement;
    return clock != nullptr ? clock->Now() : std::chrono::steady_clock::now();
}

Duration RealDuration(Duration duration) {
    const Clock* clock = gReplacement;
    return clock != nullptr ? clock->RealDuration(duration) : duration;
}

void SleepFor(Duration duration) { std::this_thread::sleep_for(RealDuration(duration)); }

}  // namespace platform
