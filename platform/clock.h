// The clock behind every sleep and time-out of the library. A test replaces it to let a 30 s time-out pass at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace platform {

using Duration = std::chrono::steady_clock::duration;
using TimePoint = std::chrono::steady_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;

    virtual TimePoint Now() const = 0;

    /// How long a thread must block for `duration` to pass on this clock.
    virtual Duration RealDuration(Duration duration) const = 0;
};

/// Replaces the clock for all threads; null brings the real one back. The clock must outlive its use.
void SetClock(const Clock* clock);

TimePoint Now();
Duration RealDuration(Duration duration);
void SleepFor(Duration duration);

/// Waits until `isDone` holds or `timeout` has passed, and returns the last answer of `isDone`.
template <typename Predicate>
bool WaitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Duration timeout, Predicate isDone) {
    return changed.wait_for(lock, RealDuration(timeout), std::move(isDone));
}

}  // namespace platform
