// How both logs deal with errno: they show when it has changed, and never change it themselves.
#pragma once

#include <cerrno>
#include <string>
#include <utility>

#include "diagnostics/format.h"
#include "platform/process.h"

/// Puts errno back at the end of a scope.
class ErrnoKeeper {
public:
    ErrnoKeeper() = default;
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;
    ~ErrnoKeeper() { errno = value_; }

    int Value() const { return value_; }

private:
    int value_ = errno;
};

class ErrnoNote {
public:
    /// The note for a log when `current` differs from the value of the last call, else nothing.
    std::string Update(int current) {
        const int previous = std::exchange(last_, current);
        if (previous == current) return {};
        return Format("\nNote: errno has changed: %d -> %d (%s)\n", previous, current,
                      platform::SystemErrorText(current).c_str());
    }

private:
    int last_ = 0;
};
