// The exchanges with the base unit, which are the same over every channel.
#pragma once

#include <mutex>
#include <optional>

#include "link/creceivethread.h"
#include "link/fragmentstream.h"
#include "link/icommunication.h"
#include "link/replyledger.h"
#include "platform/wakeup.h"
#include "store/cbuffer.h"

/// A transport but for its Open.
class CCommunication : public ICommunication {
public:
    ~CCommunication() override { Close(); }

    void Close() final;
    bool IsOpen() const final { return m_stream && !m_stream->IsClosed(); }
    ErrorCode Receive(Message& message) final;
    ErrorCode Send(Bytes message) final;
    ErrorCode SendCommand(IBaseCommand& command, Await await = Await::Reply,
                          std::chrono::milliseconds timeout = kReplyTimeout) final;
    ErrorCode SendDisplayImage(PanelRequest request, const ZR5_DisplayImage& panel) final;
    ErrorCode EndConnecting() final;
    void AbandonConnecting() final;
    ErrorCode ConnectingFailure() const final;

protected:
    CCommunication(CBuffer& buffer, const TransportTraits& traits) : m_buffer(buffer), m_traits(traits) {}

    /// Starts to receive from a channel that has just been opened, unless Close came first.
    ErrorCode Attach(std::unique_ptr<platform::Channel> channel);

    /// Raised by Close, so that an Open that waits can give up.
    const platform::WakeUp& Closing() const { return m_closing; }

private:
    /// For a caller that holds m_closeMutex.
    void StopReceiving();

    ErrorCode SendRequest(const IBaseCommand& command);

    /// Empty when the time ran out.
    std::vector<Message> AwaitReplies(std::chrono::milliseconds timeout);

    /// `timeout` is the code of the time-out.
    ErrorCode TimedOut(ErrorCode timeout);

    CBuffer& m_buffer;
    TransportTraits m_traits;
    std::optional<FragmentStream> m_stream;
    std::mutex m_mutex;  // held for a whole exchange; guards m_ledger and the sending half of m_stream
    ReplyLedger m_ledger;
    mutable std::mutex m_connectingMutex;  // guards m_isConnecting, m_isAbandoned and m_connectingFailure
    bool m_isConnecting = true;
    bool m_isAbandoned = false;
    ErrorCode m_connectingFailure = kOk;
    platform::WakeUp m_closing;
    std::mutex m_closeMutex;  // guards the opening of m_stream; only one thread may wait for the end of m_receiveThread
    CReceiveThread m_receiveThread{*this, m_buffer};
};
