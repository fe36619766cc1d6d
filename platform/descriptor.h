// Ownership of an open file descriptor.
#pragma once

#include <utility>

namespace platform {

class Descriptor {
public:
    /// Takes what the system call returned; a negative number is its failure.
    explicit Descriptor(int number = -1) : number_(number) {}
    Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(number_, other.number_);
        return *this;
    }

    /// Leaves errno alone, so that the reason for a failure outlives the clean-up.
    ~Descriptor();

    explicit operator bool() const { return number_ >= 0; }
    int Number() const { return number_; }
    /// Hands the descriptor over to the caller, who closes it.
    int Release() { return std::exchange(number_, -1); }

private:
    int number_;
};

}  // namespace platform
