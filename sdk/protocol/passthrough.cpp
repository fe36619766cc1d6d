#include "protocol/passthrough.h"

namespace {

constexpr uint32_t kPassThroughCode = 0x0200;
constexpr uint32_t kFamilyMask = 0xFF00;

}  // namespace

CBaseCommand_0x02xx::CBaseCommand_0x02xx(SensorPacket packet)
    : CBaseCommand({.code = kPassThroughCode, .results = {301}}), m_packet(std::move(packet)) {}

ErrorCode CBaseCommand_0x02xx::MakeRequest(Message& request, size_t bufferSize) const {
    if (sizeof kPassThroughCode + m_packet.data.size() > bufferSize) return Error(Causes().requestUnfit);
    request = Pack(kPassThroughCode + m_packet.code, m_packet.data);
    return kOk;
}

ErrorCode CBaseCommand_0x02xx::SetReply(Bytes reply) {
    if (reply.size() < kReplyHeaderSize) return Error(Causes().wrongLength);
    if ((CodeOf(reply) & kFamilyMask) != kPassThroughCode) return Error(Causes().wrongEcho);
    KeepReply(reply);
    return kOk;
}

ErrorCode CBaseCommand_0x02xx::GetResult() const {
    return GetReplyData().empty() ? Error(Causes().noReply) : CBaseCommand::GetResult();
}

Bytes CBaseCommand_0x02xx::GetReplyData() const {
    ByteReader answer = ReplyData();
    return answer.Take(answer.Remaining());
}
