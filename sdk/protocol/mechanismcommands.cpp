#include "protocol/mechanismcommands.h"

namespace {

constexpr ReplyLength kHeaderOnly = Exactly(kReplyHeaderSize);
constexpr size_t kPositionValuesSize = 20;

/// For the commands to which the unit may answer 1, the usual number of the first cause.
constexpr ErrorCauses kShiftedCauses = {
    .requestUnfit = 2, .wrongLength = 3, .wrongEcho = 4, .noReply = 5, .unknownResult = 6};

Message LineParameters(const JIG_LineMeasurement& line, std::span<const JIG_LinePoint> points) {
    Message parameters = Pack(line.request, line.word1, line.word2, line.calibration, line.word4, line.word5,
                              line.word6, static_cast<uint32_t>(points.size()));
    for (const JIG_LinePoint& point : points) Append(parameters, Pack(point.x, point.y, point.values));
    return parameters;
}

}  // namespace

CBaseCommand_0x0100::CBaseCommand_0x0100()
    : CBaseCommand({.code = 0x0100, .reply = kHeaderOnly, .results = {201, 301}}) {}

CBaseCommand_0x0101::CBaseCommand_0x0101(uint32_t mode)
    : CBaseCommand({.code = 0x0101, .reply = kHeaderOnly, .results = {101, 102, 201, 202, 301}}, Pack(mode)) {}

CBaseCommand_0x0102::CBaseCommand_0x0102(const JIG_PixelMove& move)
    : CBaseCommand({.code = 0x0102, .reply = kHeaderOnly}, Pack(move.parameter)) {}

CBaseCommand_0x0103::CBaseCommand_0x0103(const JIG_PulseDrive& drive)
    : CBaseCommand({.code = 0x0103, .reply = kHeaderOnly, .results = {{101, 106}, 201, 301}}, Pack(drive.parameter)) {}

CBaseCommand_0x0104::CBaseCommand_0x0104(uint32_t selector)
    : CBaseCommand({.code = 0x0104, .reply = AtLeast(kReplyHeaderSize + kPositionValuesSize), .results = {201, 301}},
                   Pack(selector)) {}

void CBaseCommand_0x0104::GetReplyData(JIG_Position& position) const {
    ReplyData().Unpack(position.value1, position.value2, position.value3, position.value4, position.value5);
}

CBaseCommand_0x0105::CBaseCommand_0x0105(const JIG_Capture& capture)
    : CBaseCommand(
          {.code = 0x0105, .reply = kHeaderOnly, .results = {1, {101, 105}, 201, 301}, .causes = kShiftedCauses},
          Pack(capture.mode, capture.parameter, capture.startLine, capture.endLine)) {}

CBaseCommand_0x0106::CBaseCommand_0x0106(const JIG_LineMeasurement& line, std::span<const JIG_LinePoint> points)
    : CBaseCommand(
          {.code = 0x0106, .reply = kHeaderOnly, .results = {1, {101, 110}, {201, 204}, 301}, .causes = kShiftedCauses},
          LineParameters(line, points)) {}

CBaseCommand_0x0107::CBaseCommand_0x0107(const JIG_PositionCalibration& calibration)
    : CBaseCommand({.code = 0x0107, .reply = kHeaderOnly, .results = {{101, 106}, 201, 202, 301}},
                   Pack(calibration.parameter)) {}

CBaseCommand_0x0108::CBaseCommand_0x0108()
    : CBaseCommand({.code = 0x0108,
                    .reply = AtLeast(kReplyHeaderSize + sizeof(JIG_WhiteReference::data)),
                    .results = {201, 301}}) {}

ErrorCode CBaseCommand_0x0108::SetReply(Bytes reply) {
    // The unit refuses with a bare header, whose echo is not checked.
    if (reply.size() != kReplyHeaderSize) return CBaseCommand::SetReply(reply);
    KeepReply(reply);
    return kOk;
}

void CBaseCommand_0x0108::GetReplyData(JIG_WhiteReference& white) const {
    white.result = 0;
    ReplyData().Unpack(white.data);
}

CBaseCommand_0x0109::CBaseCommand_0x0109()
    : CBaseCommand({.code = 0x0109, .reply = AtLeast(kReplyHeaderSize + sizeof(JIG_DirtData)), .results = {201, 301}}) {
}
