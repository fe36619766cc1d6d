#include "link/fragmentstream.h"

#include "link/icommunication.h"

namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kMaxFragmentSize = 8192;
constexpr size_t kReadAheadSize = 65536;

constexpr uint8_t kToUnit = 0;
constexpr uint8_t kToHost = 1;

struct FragmentHeader {
    uint8_t direction = 0;
    uint8_t more = 0;
    uint16_t length = 0;
};

ErrorCode CheckHeader(const FragmentHeader& header, size_t receivedSoFar, const TransportErrors& errors) {
    if (header.more > 1) return errors.badMoreFlag;
    if (header.direction != kToHost) return errors.badDirection;
    if (header.length == 0 || header.length > kMaxFragmentSize) return errors.badFragmentLength;
    if (receivedSoFar + header.length > kMaxMessageSize) return errors.receivedTooMuch;
    return kOk;
}

}  // namespace

FragmentStream::FragmentStream(std::unique_ptr<platform::Channel> channel, const TransportTraits& traits)
    : m_channel(std::move(channel)), m_traits(traits), m_readAhead(kReadAheadSize) {}

ErrorCode FragmentStream::Receive(Message& message) {
    const TransportErrors& errors = m_traits.errors;
    message.clear();
    for (FragmentHeader header = {.more = 1}; header.more == 1;) {
        Message headerBytes;
        if (!ReadExactly(headerBytes, kHeaderSize)) return errors.headerNotReceived;
        ByteReader(headerBytes).Unpack(header.direction, header.more, header.length);
        if (const ErrorCode error = CheckHeader(header, message.size(), errors)) return error;
        if (!ReadExactly(message, header.length))
            return header.more == 1 ? errors.fragmentNotReceived : errors.lastFragmentNotReceived;
    }
    return kOk;
}

ErrorCode FragmentStream::Send(Bytes message) {
    const TransportErrors& errors = m_traits.errors;
    if (message.empty() || message.size() > kMaxMessageSize) return errors.badMessageLength;
    for (ByteReader rest(message); rest.Remaining() > 0;) {
        const Bytes payload = rest.Take(kMaxFragmentSize);
        const uint8_t more = rest.Remaining() > 0 ? 1 : 0;
        if (!WriteExactly(Pack(kToUnit, more, static_cast<uint16_t>(payload.size()), payload)))
            return more == 1 ? errors.fragmentNotSent : errors.lastFragmentNotSent;
    }
    return kOk;
}

bool FragmentStream::ReadExactly(Message& destination, size_t count) {
    while (count > 0) {
        if (m_unread.Remaining() == 0) m_unread = ByteReader({m_readAhead.data(), m_channel->Read(m_readAhead)});
        const Bytes piece = m_unread.Take(count);
        if (piece.empty()) return false;
        destination.insert(destination.end(), piece.begin(), piece.end());
        count -= piece.size();
    }
    return true;
}

bool FragmentStream::WriteExactly(Bytes bytes) {
    // A unit that takes nothing gets as long as one that answers nothing.
    const auto patience = kReplyTimeout / m_traits.maxIdleWrites;
    for (int idleWrites = 0; !bytes.empty() && idleWrites < m_traits.maxIdleWrites;) {
        const size_t count = m_channel->Write(bytes, patience);
        bytes = bytes.subspan(count);
        if (count == 0) ++idleWrites;
    }
    return bytes.empty();
}
