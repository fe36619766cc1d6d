#include "platform/channel.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform {
namespace {

bool IsWorthRepeating(ssize_t result) { return result < 0 && (errno == EAGAIN || errno == EINTR); }

int MillisecondsUntil(TimePoint deadline) {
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
        if (readyCount >= 0 || errno != EINTR) return readyCount > 0 && watched[1].revents == 0;
    }
}

std::unique_ptr<Channel> Channel::Adopt(Descriptor stream, Kind kind) {
    if (!stream) return nullptr;
    Descriptor wakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wakeUp) return nullptr;
    return std::unique_ptr<Channel>(new Channel(std::move(stream), std::move(wakeUp), kind));
}

size_t Channel::Read(std::span<uint8_t> buffer) {
    while (!isClosed_ && AwaitReady(stream_, Readiness::Readable, std::nullopt, wakeUp_)) {
        const ssize_t count = read(stream_.Number(), buffer.data(), buffer.size());
        if (count > 0) return static_cast<size_t>(count);
        if (!IsWorthRepeating(count)) break;
    }
    Close();
    return 0;
}

size_t Channel::Write(std::span<const uint8_t> bytes, Duration timeout) {
    if (isClosed_ || !AwaitReady(stream_, Readiness::Writable, timeout, wakeUp_)) return 0;
    const ssize_t count = kind_ == Kind::Socket ? send(stream_.Number(), bytes.data(), bytes.size(), MSG_NOSIGNAL)
                                                : write(stream_.Number(), bytes.data(), bytes.size());
    return count > 0 ? static_cast<size_t>(count) : 0;
}

void Channel::Close() {
    // The event is never read, so it wakes every later wait as well.
    if (!isClosed_.exchange(true)) eventfd_write(wakeUp_.Number(), 1);
}

}  // namespace platform
