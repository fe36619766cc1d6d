#include "protocol/basecommand.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<uint32_t, 12> kSensorReplyCodes = {0x0200, 0x0202, 0x0203, 0x0204, 0x0205, 0x0206,
                                                        0x0208, 0x020C, 0x0210, 0x0212, 0x0213, 0x0216};

bool Contains(const ResultRange& range, uint32_t value) { return range.first <= value && value <= range.last; }

}  // namespace

bool IsReplyCode(uint32_t code) {
    return Contains({0x0000, 0x0009}, code) || Contains({0x0010, 0x0017}, code) || Contains({0x0100, 0x0109}, code) ||
           std::find(kSensorReplyCodes.begin(), kSensorReplyCodes.end(), code) != kSensorReplyCodes.end();
}

ErrorCode CBaseCommand::MakeRequest(Message& request, size_t bufferSize) const {
    if (!m_parameters || sizeof m_rules.code + m_parameters->size() > bufferSize) return Error(Causes().requestUnfit);
    request = Pack(m_rules.code, *m_parameters);
    return kOk;
}

ErrorCode CBaseCommand::SetReply(Bytes reply) {
    if (const ErrorCode error = CheckReply(reply)) return error;
    KeepReply(reply.first(m_rules.reply.bytes));
    return kOk;
}

ErrorCode CBaseCommand::CheckReply(Bytes reply) const {
    const ReplyLength& length = m_rules.reply;
    if (length.isExact ? reply.size() != length.bytes : reply.size() < length.bytes) return Error(Causes().wrongLength);
    return CodeOf(reply) == m_rules.code ? kOk : Error(Causes().wrongEcho);
}

ErrorCode CBaseCommand::GetResult() const {
    if (!HasReply()) return Error(Causes().noReply);
    const uint32_t result = DeviceResultOf(m_reply);
    if (result == 0) return kOk;
    const bool isKnown = std::any_of(m_rules.results.begin(), m_rules.results.end(),
                                     [result](const ResultRange& range) { return Contains(range, result); });
    return Error(isKnown ? result : Causes().unknownResult);
}
