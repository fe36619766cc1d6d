/*
 * Carries bytes over a descriptor so that another thread can end a blocked call. Read and Write
 * both wait in AwaitReady, which polls the stream together with the wake-up that Close raises.
 * Read closes the channel at the end of the stream or on an error, whereas a failed Write only
 * returns 0.
 */
#include "platform/channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform {
namespace {

bool IsWorthRepeating(ssize_t result) { return result < 0 && (errno == EAGAIN || errno == EINTR); }

int MillisecondsUntil(TimePoint deadline) {
    // Rounded up, so 0.4 ms left waits 1 ms instead of timing out early; a passed deadline gives
    // 0, as a negative value would make poll wait forever.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(RealDuration(deadline - Now()));
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

bool AwaitReady(const Descriptor& stream, Readiness readiness, std::optional<Duration> timeout,
                const Descriptor& wakeUp) {
    const short events = readiness == Readiness::Readable ? POLLIN : POLLOUT;
    std::array<pollfd, 2> watched = {{{stream.Number(), events, 0}, {wakeUp.Number(), POLLIN, 0}}};
    const TimePoint deadline = timeout ? Now() + *timeout : TimePoint();
    for (;;) {
        const int readyCount = poll(watched.data(), watched.size(), timeout ? MillisecondsUntil(deadline) : -1);
        // The wake-up wins even when the stream is ready too.
        if (readyCount >= 0 || errno != EINTR) return readyCount > 0 && watched[1].revents == 0;
    }
}

std::unique_ptr<Channel> Channel::Adopt(Descriptor stream, Kind kind) {
    if (!stream) return nullptr;
    std::unique_ptr<Channel> channel(new Channel(std::move(stream), kind));
    // Without its wake-up a blocked read could never be ended.
    if (!channel->closing_.Watched()) return nullptr;
    return channel;
}

// The buffer must not be empty: a count of 0 is taken for the end of the stream.
size_t Channel::Read(std::span<uint8_t> buffer) {
    while (!IsClosed() && AwaitReady(stream_, Readiness::Readable, std::nullopt, closing_.Watched())) {
        const ssize_t count = read(stream_.Number(), buffer.data(), buffer.size());
        if (count > 0) return static_cast<size_t>(count);
        if (!IsWorthRepeating(count)) break;
    }
    Close();
    return 0;
}

size_t Channel::Write(std::span<const uint8_t> bytes, Duration timeout) {
    if (IsClosed() || !AwaitReady(stream_, Readiness::Writable, timeout, closing_.Watched())) return 0;
    // May send only part of the bytes. Without MSG_NOSIGNAL a vanished peer would raise SIGPIPE.
    const ssize_t count = kind_ == Kind::Socket ? send(stream_.Number(), bytes.data(), bytes.size(), MSG_NOSIGNAL)
                                                : write(stream_.Number(), bytes.data(), bytes.size());
    return count > 0 ? static_cast<size_t>(count) : 0;
}

void Channel::Close() { closing_.Raise(); }

}  // namespace platform
