// A stream of bytes in both directions: a TCP connection or a serial port.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/clock.h"
#include "platform/descriptor.h"
#include "platform/wakeup.h"

namespace platform {

/// One thread may read while another writes, and any thread may close.
class Channel {
public:
    enum class Kind { Socket, Terminal };

    /// Takes over a descriptor in non-blocking mode. Null when it is not open or the system is out of descriptors.
    static std::unique_ptr<Channel> Adopt(Descriptor stream, Kind kind);

    /// Blocks until there are bytes and returns how many it stored; 0 once the channel is closed.
    size_t Read(std::span<uint8_t> buffer);

    /// Returns how many bytes went out; 0 when there was no room within `timeout`, or the channel is closed. Never
    /// raises SIGPIPE.
    size_t Write(std::span<const uint8_t> bytes, Duration timeout);

    /// Wakes a blocked read or write and makes all later ones fail. The descriptor is released with the object.
    void Close();

    /// By Close, or because a read found the other end gone.
    bool IsClosed() const { return closing_.IsRaised(); }

private:
    Channel(Descriptor stream, Kind kind) : stream_(std::move(stream)), kind_(kind) {}

    Descriptor stream_;
    Kind kind_;
    WakeUp closing_;
};

enum class Readiness { Readable, Writable };

/// Waits until `stream` is ready or has failed. False when the time ran out or `wakeUp` became readable first.
bool AwaitReady(const Descriptor& stream, Readiness readiness, std::optional<Duration> timeout,
                const Descriptor& wakeUp = Descriptor());

}  // namespace platform
