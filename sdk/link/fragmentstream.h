// Messages over a byte channel. Each travels as fragments of at most 8,192 bytes behind a header of four: the
// direction, whether another fragment follows, and the fragment's length.
#pragma once

#include <memory>

#include "link/linkerrors.h"
#include "platform/channel.h"
#include "protocol/bytes.h"

/// What sets one kind of transport apart once its channel is open.
struct TransportTraits {
    TransportErrors errors;
    int maxIdleWrites;  ///< A fragment is given up after so many writes that moved nothing.
};

/// One thread may receive while another sends.
class FragmentStream {
public:
    FragmentStream(std::unique_ptr<platform::Channel> channel, const TransportTraits& traits);

    /// After a failure the stream is not resynchronised: the next four bytes are taken for a header.
    ErrorCode Receive(Message& message);

    ErrorCode Send(Bytes message);

    void Close() { m_channel->Close(); }
    bool IsClosed() const { return m_channel->IsClosed(); }

private:
    /// Appends exactly `count` bytes; false when the channel closes first.
    bool ReadExactly(Message& destination, size_t count);
    bool WriteExactly(Bytes bytes);

    std::unique_ptr<platform::Channel> m_channel;
    TransportTraits m_traits;
    Message m_readAhead;  ///< Lets one system call fetch many CIS lines.
    ByteReader m_unread{{}};
};
