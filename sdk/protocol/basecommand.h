// What the commands of the base unit have in common: the shape of an exchange, and how its errors are numbered.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/bytes.h"
#include "protocol/errorcode.h"

/// One exchange with the base unit. Every request starts with the command's code, and every reply with that code and
/// the unit's own result.
class IBaseCommand {
public:
    virtual ~IBaseCommand() = default;

    /// Writes the request, unless it would be longer than `bufferSize` bytes.
    virtual ErrorCode MakeRequest(Message& request, size_t bufferSize) const = 0;

    /// Checks the reply and keeps it.
    virtual ErrorCode SetReply(Bytes reply) = 0;
};

constexpr size_t kReplyHeaderSize = 8;

/// The first word of a request, a reply or a notice.
inline uint32_t CodeOf(Bytes message) { return ByteReader(message).Next<uint32_t>(); }

/// The second word of a reply: 0, or why the unit refuses.
inline uint32_t DeviceResultOf(Bytes reply) { return ByteReader(reply).Skip(sizeof(uint32_t)).Next<uint32_t>(); }

/// Whether a message with this code answers a request.
bool IsReplyCode(uint32_t code);

/// The error `cause` of a command. The command can be read from it: cause 201 of 0x0105 is 20,105,201.
constexpr ErrorCode CommandError(uint32_t code, uint32_t cause) {
    const uint32_t digits = (code >> 8 & 0xF) * 100 + (code >> 4 & 0xF) * 10 + (code & 0xF);
    return ((code >> 8) + 1) * 10'000'000 + digits * 1'000 + cause;
}

/// The causes that are not the unit's own results. A few commands number them differently.
struct ErrorCauses {
    uint32_t requestUnfit = 1;
    uint32_t wrongLength = 2;
    uint32_t wrongEcho = 3;
    uint32_t noReply = 4;
    uint32_t unknownResult = 5;
};

struct ReplyLength {
    size_t bytes = kReplyHeaderSize;
    bool isExact = false;
};

constexpr ReplyLength AtLeast(size_t bytes) { return {bytes, false}; }
constexpr ReplyLength Exactly(size_t bytes) { return {bytes, true}; }

/// One result of the unit, or all from `first` to `last`.
struct ResultRange {
    ResultRange(uint32_t only) : first(only), last(only) {}
    ResultRange(uint32_t from, uint32_t to) : first(from), last(to) {}

    uint32_t first;
    uint32_t last;
};

struct CommandRules {
    uint32_t code = 0;
    ReplyLength reply = {};
    std::vector<ResultRange> results = {};  ///< The unit's refusals that get an error number of their own.
    ErrorCauses causes = {};
};

/// A command that follows its rules. The classes of the single commands supply those, and read their own reply data.
class CBaseCommand : public IBaseCommand {
public:
    ErrorCode MakeRequest(Message& request, size_t bufferSize) const override;
    ErrorCode SetReply(Bytes reply) override;

    /// The unit's result as an error code. Reply data mean something only when this is kOk.
    virtual ErrorCode GetResult() const;

    bool HasReply() const { return !m_reply.empty(); }

protected:
    /// `parameters` follow the code in the request; without them no request can be made.
    explicit CBaseCommand(CommandRules rules, std::optional<Message> parameters = Message())
        : m_rules(std::move(rules)), m_parameters(std::move(parameters)) {}

    const ErrorCauses& Causes() const { return m_rules.causes; }
    ErrorCode Error(uint32_t cause) const { return CommandError(m_rules.code, cause); }

    /// Checks the length and the echoed code.
    ErrorCode CheckReply(Bytes reply) const;
    void KeepReply(Bytes reply) { m_reply.assign(reply.begin(), reply.end()); }

    /// What follows the header of the kept reply.
    ByteReader ReplyData() const { return ByteReader(m_reply).Skip(kReplyHeaderSize); }

private:
    CommandRules m_rules;
    std::optional<Message> m_parameters;
    Message m_reply;
};
