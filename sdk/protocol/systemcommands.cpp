#include "protocol/systemcommands.h"

namespace {

constexpr size_t kWordSize = sizeof(uint32_t);
constexpr size_t kLogHeaderSize = kReplyHeaderSize + kWordSize;
constexpr size_t kMemoryHeaderSize = kReplyHeaderSize + 2 * kWordSize;
constexpr uint32_t kCauseLogTooLong = 4;

/// The length of a reply that carries `dataSize` bytes only in some modes.
ReplyLength DataIf(bool hasData, size_t dataSize) { return AtLeast(kReplyHeaderSize + (hasData ? dataSize : 0)); }

CommandRules PanelRules() { return {.code = 0x0005, .results = {101, 102, 301}}; }

std::optional<Message> PanelBlock(PanelRequest request, const ZR5_DisplayImage& panel, uint32_t blockIndex) {
    if (panel.pImage == nullptr) return std::nullopt;
    ByteReader picture({panel.pImage, kPanelImageSize});
    return Pack(request, panel.msg1, panel.msg2, blockIndex,
                picture.Skip(blockIndex * kPanelBlockSize).Take(kPanelBlockSize));
}

bool IsRead(const JIG_Memory& memory) { return memory.mode == 0 || memory.mode == 2 || memory.mode == 4; }
bool IsWrite(const JIG_Memory& memory) { return memory.mode == 1 || memory.mode == 3 || memory.mode == 5; }

std::optional<Message> MemoryAccess(const JIG_Memory& memory) {
    const size_t dataSize = IsWrite(memory) ? memory.length : 0;
    if (dataSize > sizeof memory.data) return std::nullopt;
    return Pack(memory.mode, memory.address, memory.length, Bytes(memory.data, dataSize));
}

bool IsRead(const JIG_IOPort& port) { return port.mode == 0 || port.mode == 2; }

}  // namespace

CBaseCommand_0x0000::CBaseCommand_0x0000()
    : CBaseCommand({.code = 0x0000, .reply = AtLeast(kReplyHeaderSize + sizeof(JIG_Information))}) {}

void CBaseCommand_0x0000::GetReplyData(JIG_Information& information) const {
    ReplyData().Unpack(information.firmwareVersion, information.values);
}

CBaseCommand_0x0001::CBaseCommand_0x0001(AccessMode mode, const JIG_FactoryData& data)
    : CBaseCommand(
          {.code = 0x0001, .reply = DataIf(mode == AccessMode::Read, sizeof data), .results = {{101, 111}, 201, 202}},
          mode == AccessMode::Read
              ? Pack(mode)
              : Pack(mode, data.productCode, data.values1, data.serialNumber, data.macAddress, data.values2)) {}

void CBaseCommand_0x0001::GetReplyData(JIG_FactoryData& data) const {
    ReplyData().Unpack(data.productCode, data.values1, data.serialNumber, data.macAddress, data.values2);
}

CBaseCommand_0x0002::CBaseCommand_0x0002(AccessMode mode, const JIG_NetworkSetting& network)
    : CBaseCommand({.code = 0x0002,
                    .reply = DataIf(mode == AccessMode::Read, sizeof network),
                    .results = {{101, 106}, 201, 301, 302}},
                   mode == AccessMode::Read
                       ? Pack(mode)
                       : Pack(mode, network.setting.address, network.setting.parameters, network.checkWord)) {}

void CBaseCommand_0x0002::GetReplyData(JIG_NetworkSetting& network) const {
    ReplyData().Unpack(network.setting.address, network.setting.parameters, network.checkWord);
}

CBaseCommand_0x0003::CBaseCommand_0x0003(std::string_view applicationId)
    : CBaseCommand({.code = 0x0003}, Padded(applicationId, kApplicationIdSize)) {}

CBaseCommand_0x0004::CBaseCommand_0x0004(const JIG_JobRequest& job)
    : CBaseCommand({.code = 0x0004, .reply = DataIf(job.jobID == 0, kWordSize), .results = {101, 102, 201, 202}},
                   job.jobID == 0 ? Pack(job.jobID, job.name, job.pageCount) : Pack(job.jobID)) {}

CBaseCommand_0x0005::CBaseCommand_0x0005(const ZR5_DisplayImage& panel)
    : CBaseCommand(PanelRules(), Pack(PanelRequest::MessageOnly, panel.msg1, panel.msg2)) {}

CBaseCommand_0x0005::CBaseCommand_0x0005(PanelRequest request, const ZR5_DisplayImage& panel, uint32_t blockIndex)
    : CBaseCommand(PanelRules(), PanelBlock(request, panel, blockIndex)) {}

CBaseCommand_0x0006::CBaseCommand_0x0006(SpeedRateMode mode)
    : CBaseCommand({.code = 0x0006, .reply = DataIf(mode != SpeedRateMode::Start, kWordSize), .results = {101, 102}},
                   Pack(mode)) {}

CBaseCommand_0x0007::CBaseCommand_0x0007(LockMode mode)
    : CBaseCommand({.code = 0x0007, .results = {101, 201}}, Pack(mode)) {}

CBaseCommand_0x0008::CBaseCommand_0x0008(StartupDateMode mode, uint32_t date)
    : CBaseCommand({.code = 0x0008, .results = {101, 102, 201}},
                   mode == StartupDateMode::Set ? Pack(mode, date) : Pack(mode)) {}

CBaseCommand_0x0009::CBaseCommand_0x0009(std::string_view applicationId)
    : CBaseCommand({.code = 0x0009, .results = {201}}, Padded(applicationId, kApplicationIdSize)) {}

CBaseCommand_0x0010::CBaseCommand_0x0010(uint32_t kind)
    : CBaseCommand({.code = 0x0010,
                    .reply = AtLeast(kLogHeaderSize),
                    .results = {101, 301},
                    .causes = {.noReply = 5, .unknownResult = 6}},
                   Pack(kind)) {}

ErrorCode CBaseCommand_0x0010::SetReply(Bytes reply) {
    if (const ErrorCode error = CheckReply(reply)) return error;
    ByteReader log = ByteReader(reply).Skip(kReplyHeaderSize);
    const auto length = log.Next<uint32_t>();
    if (length > JIG_LOG_SIZE) return Error(kCauseLogTooLong);
    if (DeviceResultOf(reply) == 0 && length > log.Remaining()) return Error(Causes().wrongLength);
    KeepReply(ByteReader(reply).Take(kLogHeaderSize + length));
    return kOk;
}

CBaseCommand_0x0011::CBaseCommand_0x0011(const JIG_Memory& memory)
    : CBaseCommand({.code = 0x0011,
                    .reply = IsWrite(memory) ? Exactly(kReplyHeaderSize) : AtLeast(kMemoryHeaderSize),
                    .results = {{101, 103}, 301}},
                   MemoryAccess(memory)),
      m_isRead(IsRead(memory)) {}

ErrorCode CBaseCommand_0x0011::SetReply(Bytes reply) {
    if (const ErrorCode error = CheckReply(reply)) return error;
    ByteReader data = ByteReader(reply).Skip(kReplyHeaderSize + kWordSize);
    const auto length = data.Next<uint32_t>();
    const size_t dataSize = m_isRead && DeviceResultOf(reply) == 0 ? length : 0;
    if (dataSize > JIG_MEMORY_DATA_SIZE || dataSize > data.Remaining()) return Error(Causes().wrongLength);
    KeepReply(ByteReader(reply).Take(kMemoryHeaderSize + dataSize));
    return kOk;
}

void CBaseCommand_0x0011::GetReplyData(JIG_Memory& memory) const {
    ByteReader data = ReplyData();
    memory.mode = 0;
    data.Unpack(memory.address, memory.length);
    data.Unpack(std::span(memory.data, data.Remaining()));
}

CBaseCommand_0x0012::CBaseCommand_0x0012(const JIG_IOPort& port)
    : CBaseCommand(
          {.code = 0x0012,
           .reply = AtLeast(kReplyHeaderSize + (IsRead(port) ? 2 : 1) * kWordSize),
           .results = {{101, 103}, 201, 301}},
          IsRead(port) ? Pack(port.mode, port.parameter1) : Pack(port.mode, port.parameter1, port.parameter2)) {}

CBaseCommand_0x0013::CBaseCommand_0x0013(ProgramMode mode, uint32_t parameter)
    : CBaseCommand({.code = 0x0013, .results = {101, 102, 201, {301, 303}}},
                   mode == ProgramMode::Reboot ? Pack(mode) : Pack(mode, parameter)) {}

CBaseCommand_0x0014::CBaseCommand_0x0014(const ProgramBlock& block)
    : CBaseCommand({.code = 0x0014, .results = {101, 301, 302}},
                   Pack(static_cast<uint32_t>(block.kind), Padded(block.data, kBaseUnitBlockSize))) {}

CBaseCommand_0x0015::CBaseCommand_0x0015(uint32_t value1, uint32_t value2)
    : CBaseCommand({.code = 0x0015, .results = {101, 201, 301, 302}}, Pack(value1, value2)) {}

CBaseCommand_0x0016::CBaseCommand_0x0016() : CBaseCommand({.code = 0x0016, .results = {201, 301, 302}}) {}

CBaseCommand_0x0017::CBaseCommand_0x0017() : CBaseCommand({.code = 0x0017, .results = {201, 301, 302}}) {}
