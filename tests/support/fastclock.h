// Lets a test sit through a time-out without waiting for it.
#pragma once

#include "platform/clock.h"

/// Makes the library's time run `factor` times as fast until the end of the scope. Declare it before the objects whose
/// threads read the clock.
class FastClock : public platform::Clock {
public:
    explicit FastClock(int factor) : factor_(factor) { platform::SetClock(this); }
    FastClock(const FastClock&) = delete;
    FastClock& operator=(const FastClock&) = delete;
    ~FastClock() override { platform::SetClock(nullptr); }

    platform::TimePoint Now() const override { return start_ + (std::chrono::steady_clock::now() - start_) * factor_; }
    platform::Duration RealDuration(platform::Duration duration) const override { return duration / factor_; }

private:
    int factor_;
    platform::TimePoint start_ = std::chrono::steady_clock::now();
};
