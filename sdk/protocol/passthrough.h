// The sensor head has no line of its own: its commands and answers travel inside a command of the base unit.
#pragma once

#include "protocol/basecommand.h"

/// A request to the sensor head.
struct SensorPacket {
    uint8_t code;
    Message data;
};

/// Carries the sensor command n as the command 0x0200 + n. Its errors are numbered as those of 0x0200, whatever n is.
class CBaseCommand_0x02xx : public CBaseCommand {
public:
    explicit CBaseCommand_0x02xx(SensorPacket packet);

    ErrorCode MakeRequest(Message& request, size_t bufferSize) const override;
    ErrorCode SetReply(Bytes reply) override;

    /// A reply without an answer of the head counts as no reply, whatever the base unit's result.
    ErrorCode GetResult() const override;

    /// The head's answer.
    Bytes GetReplyData() const;

private:
    SensorPacket m_packet;
};
