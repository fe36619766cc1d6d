// The commands 0x0000 to 0x0017: the base unit's identity, settings, jobs, panel, memory and program.
// A mode "ErrorTest" is one that the unit does not know; the factory sends it to see the unit refuse.
#pragma once

#include <string_view>

#include "protocol/basecommand.h"
#include "protocol/programblock.h"
#include "zr5sdk/jigtypes.h"

enum class AccessMode : uint32_t { Read = 0, Write = 1, ErrorTest = 2 };
enum class SpeedRateMode : uint32_t { Start = 0, Finish = 1, ErrorTest = 2 };
enum class LockMode : uint32_t { Unlock = 0, Lock = 1, ErrorTest = 2 };
enum class StartupDateMode : uint32_t { Set = 0, Delete = 1, ErrorTest = 2 };
enum class ProgramMode : uint32_t { Update = 0, Reboot = 1 };

/// What the panel shows. The unit also takes its cue for the next sheet from it.
enum class PanelRequest : uint32_t { MessageOnly = 0, InsertSheet = 1, NextFromFeeder = 2, Feeding = 3, Result = 4 };

/// The instrument keeps so many characters of an application's name.
constexpr size_t kApplicationIdSize = 20;

/// RGB565.
constexpr size_t kPanelImageSize = size_t{ZR5_PANEL_WIDTH} * ZR5_PANEL_HEIGHT * 2;
constexpr size_t kPanelBlockSize = 8000;
constexpr uint32_t kPanelBlockCount = (kPanelImageSize + kPanelBlockSize - 1) / kPanelBlockSize;

/// Device information; also the keep-alive.
struct CBaseCommand_0x0000 : CBaseCommand {
    CBaseCommand_0x0000();
    void GetReplyData(JIG_Information& information) const;
};

/// Factory data.
struct CBaseCommand_0x0001 : CBaseCommand {
    CBaseCommand_0x0001(AccessMode mode, const JIG_FactoryData& data);
    void GetReplyData(JIG_FactoryData& data) const;
};

/// Network setting.
struct CBaseCommand_0x0002 : CBaseCommand {
    CBaseCommand_0x0002(AccessMode mode, const JIG_NetworkSetting& network);
    void GetReplyData(JIG_NetworkSetting& network) const;
};

/// The ID of an application that connects, cut to 20 characters.
struct CBaseCommand_0x0003 : CBaseCommand {
    explicit CBaseCommand_0x0003(std::string_view applicationId);
};

/// Registers or deletes a job.
struct CBaseCommand_0x0004 : CBaseCommand {
    explicit CBaseCommand_0x0004(const JIG_JobRequest& job);
    void GetReplyData(uint32_t& newJobId) const { ReplyData().Unpack(newJobId); }
};

/// The panel.
struct CBaseCommand_0x0005 : CBaseCommand {
    /// The two texts alone.
    explicit CBaseCommand_0x0005(const ZR5_DisplayImage& panel);

    /// The texts and one block of the kPanelImageSize bytes of the picture.
    CBaseCommand_0x0005(PanelRequest request, const ZR5_DisplayImage& panel, uint32_t blockIndex);
};

/// Speed-rate mode.
struct CBaseCommand_0x0006 : CBaseCommand {
    explicit CBaseCommand_0x0006(SpeedRateMode mode);
    void GetReplyData(uint32_t& value) const { ReplyData().Unpack(value); }
};

/// Lock.
struct CBaseCommand_0x0007 : CBaseCommand {
    explicit CBaseCommand_0x0007(LockMode mode);
};

/// First start-up date.
struct CBaseCommand_0x0008 : CBaseCommand {
    CBaseCommand_0x0008(StartupDateMode mode, uint32_t date);
};

/// The ID of a factory tool that connects.
struct CBaseCommand_0x0009 : CBaseCommand {
    explicit CBaseCommand_0x0009(std::string_view applicationId);
};

/// The base unit's log.
struct CBaseCommand_0x0010 : CBaseCommand {
    explicit CBaseCommand_0x0010(uint32_t kind);
    ErrorCode SetReply(Bytes reply) override;
    void GetReplyData(JIG_BaseUnitLog& log) const { ReplyData().Unpack(log.length, log.data); }
};

/// Memory.
class CBaseCommand_0x0011 : public CBaseCommand {
public:
    explicit CBaseCommand_0x0011(const JIG_Memory& memory);
    ErrorCode SetReply(Bytes reply) override;
    void GetReplyData(JIG_Memory& memory) const;

private:
    bool m_isRead;
};

/// I/O port.
struct CBaseCommand_0x0012 : CBaseCommand {
    explicit CBaseCommand_0x0012(const JIG_IOPort& port);
    void GetReplyData(JIG_IOPort& port) const { ReplyData().Unpack(port.parameter1, port.parameter2); }
};

/// Program update or reboot.
struct CBaseCommand_0x0013 : CBaseCommand {
    CBaseCommand_0x0013(ProgramMode mode, uint32_t parameter);
};

/// One block of a program.
struct CBaseCommand_0x0014 : CBaseCommand {
    explicit CBaseCommand_0x0014(const ProgramBlock& block);
};

/// Representative version.
struct CBaseCommand_0x0015 : CBaseCommand {
    CBaseCommand_0x0015(uint32_t value1, uint32_t value2);
};

/// Initialises the file system.
struct CBaseCommand_0x0016 : CBaseCommand {
    CBaseCommand_0x0016();
};

/// Initialises the measurement sheets.
struct CBaseCommand_0x0017 : CBaseCommand {
    CBaseCommand_0x0017();
};

/// The refusals of these commands that a host sees in groups of their own: the unit's results, as CommandError numbers
/// them.
namespace refused {

constexpr ErrorCode kNetworkSettingValuesFirst = CommandError(0x0002, 102);
constexpr ErrorCode kNetworkSettingValuesLast = CommandError(0x0002, 106);
constexpr ErrorCode kNetworkSettingNotNow = CommandError(0x0002, 201);
constexpr ErrorCode kNetworkSettingNotStored = CommandError(0x0002, 301);
constexpr ErrorCode kNetworkSettingFailed = CommandError(0x0002, 302);
constexpr ErrorCode kJobValuesFirst = CommandError(0x0004, 101);
constexpr ErrorCode kJobValuesLast = CommandError(0x0004, 102);
constexpr ErrorCode kJobListFull = CommandError(0x0004, 201);
constexpr ErrorCode kJob = CommandError(0x0004, 202);
constexpr ErrorCode kPanelNotNow = CommandError(0x0005, 301);
constexpr ErrorCode kMeasurementSheetsNotStored = CommandError(0x0017, 302);

}  // namespace refused
