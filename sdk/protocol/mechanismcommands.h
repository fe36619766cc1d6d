// The commands 0x0100 to 0x0109: the carriage, the sheet and the CIS. A reply says that the unit has begun; the
// status word `mecha` says when it has finished.
#pragma once

#include "protocol/basecommand.h"
#include "zr5sdk/jigtypes.h"

/// The mode of the sheet control that sends the sheet out.
constexpr uint32_t kEjectSheet = 1;

/// The parameter of every capture that the library itself asks for.
constexpr uint32_t kCaptureParameter = 120;

/// Sends the carriage home.
struct CBaseCommand_0x0100 : CBaseCommand {
    CBaseCommand_0x0100();
};

/// Sheet control.
struct CBaseCommand_0x0101 : CBaseCommand {
    explicit CBaseCommand_0x0101(uint32_t mode);
};

/// Moves to a position in pixels.
struct CBaseCommand_0x0102 : CBaseCommand {
    explicit CBaseCommand_0x0102(const JIG_PixelMove& move);

    /// The results of this command have no known meaning, so any reply counts as success.
    ErrorCode GetResult() const override { return HasReply() ? kOk : Error(Causes().noReply); }
};

/// Drives by pulses.
struct CBaseCommand_0x0103 : CBaseCommand {
    explicit CBaseCommand_0x0103(const JIG_PulseDrive& drive);
};

/// Reads the position.
struct CBaseCommand_0x0104 : CBaseCommand {
    explicit CBaseCommand_0x0104(uint32_t selector);
    void GetReplyData(JIG_Position& position) const;
};

/// Captures CIS lines, which then arrive as notices.
struct CBaseCommand_0x0105 : CBaseCommand {
    explicit CBaseCommand_0x0105(const JIG_Capture& capture);
};

/// Measures a line of points, whose readings then arrive as notices. At most 509 points fit a request.
struct CBaseCommand_0x0106 : CBaseCommand {
    CBaseCommand_0x0106(const JIG_LineMeasurement& line, std::span<const JIG_LinePoint> points);
};

/// Position calibration.
struct CBaseCommand_0x0107 : CBaseCommand {
    explicit CBaseCommand_0x0107(const JIG_PositionCalibration& calibration);
};

/// The white reference of the CIS.
struct CBaseCommand_0x0108 : CBaseCommand {
    CBaseCommand_0x0108();
    ErrorCode SetReply(Bytes reply) override;
    void GetReplyData(JIG_WhiteReference& white) const;
};

/// Dirt data.
struct CBaseCommand_0x0109 : CBaseCommand {
    CBaseCommand_0x0109();
    void GetReplyData(JIG_DirtData& dirt) const { ReplyData().Unpack(dirt.value); }
};
