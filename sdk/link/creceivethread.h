// The only reader of an open transport: it files each message in the data store.
#pragma once

#include "link/icommunication.h"
#include "link/ithread.h"
#include "store/cbuffer.h"

class CReceiveThread : public IThread {
public:
    CReceiveThread(ICommunication& communication, CBuffer& buffer) : m_communication(communication), m_buffer(buffer) {}

    /// The thread also ends by itself when the channel closes.
    ErrorCode Start() override;

    /// Close the channel first, or this waits for the next message.
    void Stop() override { m_thread.Stop(); }

    /// Files one message. A refused one leaves the store as it was.
    static ErrorCode Dispatch(Bytes message, CBuffer& buffer);

private:
    void thread();

    ICommunication& m_communication;
    CBuffer& m_buffer;
    StoppableThread m_thread;
};
