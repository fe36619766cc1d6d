#include "link/ccommunication.h"

ErrorCode CCommunication::Attach(std::unique_ptr<platform::Channel> channel) {
    const std::scoped_lock lock(m_closeMutex);
    if (m_closing.IsRaised()) return m_traits.errors.notOpened;
    StopReceiving();
    m_stream.emplace(std::move(channel), m_traits);
    return m_receiveThread.Start();
}

void CCommunication::Close() {
    m_closing.Raise();
    const std::scoped_lock lock(m_closeMutex);
    StopReceiving();
}

void CCommunication::StopReceiving() {
    // In this order: the thread sees its stop flag only once its read has failed.
    if (m_stream) m_stream->Close();
    m_receiveThread.Stop();
}

ErrorCode CCommunication::Receive(Message& message) {
    return m_stream ? m_stream->Receive(message) : m_traits.errors.headerNotReceived;
}

ErrorCode CCommunication::Send(Bytes message) {
    return m_stream ? m_stream->Send(message) : m_traits.errors.lastFragmentNotSent;
}

ErrorCode CCommunication::SendCommand(IBaseCommand& command, Await await, std::chrono::milliseconds timeout) {
    const std::scoped_lock lock(m_mutex);
    if (const ErrorCode failure = ConnectingFailure()) return failure;
    m_ledger.Begin(m_buffer.TakeReplies());
    if (const ErrorCode error = SendRequest(command)) return error;
    if (await == Await::Nothing) return kOk;

    const std::vector<Message> replies = AwaitReplies(timeout);
    return replies.empty() ? TimedOut(m_traits.errors.replyTimeout) : command.SetReply(replies.back());
}

ErrorCode CCommunication::SendDisplayImage(PanelRequest request, const ZR5_DisplayImage& panel) {
    const std::scoped_lock lock(m_mutex);
    if (const ErrorCode failure = ConnectingFailure()) return failure;
    m_ledger.Begin(m_buffer.TakeReplies());
    for (uint32_t block = 0; block < kPanelBlockCount; ++block) {
        if (const ErrorCode error = SendRequest(CBaseCommand_0x0005(request, panel, block))) return error;
    }

    const std::vector<Message> replies = AwaitReplies(kReplyTimeout);
    CBaseCommand_0x0005 anyBlock(panel);
    for (const Message& reply : replies) {
        if (const ErrorCode error = anyBlock.SetReply(reply)) return error;
        if (const ErrorCode refusal = anyBlock.GetResult()) return refusal;
    }
    return replies.empty() ? TimedOut(m_traits.errors.panelReplyTimeout) : kOk;
}

ErrorCode CCommunication::EndConnecting() {
    const std::scoped_lock lock(m_connectingMutex);
    if (m_isAbandoned) return m_connectingFailure;
    m_isConnecting = false;
    return kOk;
}

void CCommunication::AbandonConnecting() {
    {
        const std::scoped_lock lock(m_connectingMutex);
        if (!m_isConnecting) return;
        m_isAbandoned = true;
        if (m_connectingFailure == kOk) m_connectingFailure = m_traits.errors.replyTimeout;
    }
    Close();
}

ErrorCode CCommunication::ConnectingFailure() const {
    const std::scoped_lock lock(m_connectingMutex);
    return m_isConnecting ? m_connectingFailure : kOk;
}

ErrorCode CCommunication::TimedOut(ErrorCode timeout) {
    const std::scoped_lock lock(m_connectingMutex);
    if (m_isConnecting && m_connectingFailure == kOk) m_connectingFailure = timeout;
    return timeout;
}

ErrorCode CCommunication::SendRequest(const IBaseCommand& command) {
    Message request;
    if (const ErrorCode error = command.MakeRequest(request, kMaxRequestSize)) return error;
    if (const ErrorCode error = Send(request)) return error;
    m_ledger.Expect(request);
    return kOk;
}

std::vector<Message> CCommunication::AwaitReplies(std::chrono::milliseconds timeout) {
    for (std::chrono::milliseconds elapsed{0}; elapsed < timeout; elapsed += kPollingStep) {
        // Asked before the poll, so that a reply sent just before the unit hung up is still taken.
        const bool canStillArrive = IsOpen();
        std::vector<Message> replies = m_ledger.Poll(m_buffer.TakeReplies());
        if (!replies.empty() || !canStillArrive) return replies;
        platform::SleepFor(kPollingStep);
    }
    return {};
}
