#include "protocol/sensorcommands.h"

namespace {

constexpr uint8_t kNoResult = 255;
constexpr uint8_t kResultPageFollows = 7;

/// Most requests and answers keep their data on a word boundary, behind one meaningful byte.
constexpr size_t kHeaderSize = 4;
constexpr size_t kMeasuredDataOffset = 12;

constexpr uint8_t kFactoryRead = 0;
constexpr uint8_t kFactoryWrite = 1;
constexpr uint8_t kFactoryBlockType = 7;
constexpr std::array<size_t, 11> kFactoryBlockSizes = {28, 8000, 8000, 8000, 8000, 8000, 2240, 2512, 8000, 3436, 16};

constexpr uint8_t kShortLogKind = 9;
constexpr size_t kShortLogSize = 404;

template <Scalar Field>
Message Header(Field first) {
    return Padded(static_cast<uint8_t>(first), kHeaderSize);
}

std::optional<size_t> MeasuredDataSize(uint8_t kind) {
    using Command = CSensorCommand0x05;
    if (kind == Command::kRecordKind) return ZR5_RECORD_LENGTH * sizeof(float);
    if (kind == Command::kSpectrumKind) return ZR5_SPECTRUM_LENGTH * sizeof(float);
    if (kind <= Command::kLastKind) return 4 * sizeof(float);
    return std::nullopt;
}

/// Leaves the rest of `destination` as it is when the data end early.
template <typename Element>
void CopyAvailable(ByteReader data, std::span<Element> destination) {
    data.Unpack(destination.first(std::min(destination.size(), data.Remaining() / sizeof(Element))));
}

}  // namespace

bool CSensorCommand::SetReply(Bytes answer) {
    if (answer.empty() || !Fits(answer)) return false;
    m_answer.assign(answer.begin(), answer.end());
    return true;
}

uint8_t CSensorCommand::GetResult() const { return m_answer.empty() ? kNoResult : m_answer.front(); }

CSensorCommand0x00::CSensorCommand0x00() : CSensorCommand({0x00, {}}) {}

JIG_SensorStatus CSensorCommand0x00::GetStatus() const {
    JIG_SensorStatus status{};
    Answer().Unpack(status.ControlStatus, status.CalcStatus, status.MeasureDataSum, status.FatalError, status.Warning,
                    status.CalibrationResult);
    return status;
}

CSensorCommand0x02::CSensorCommand0x02(uint8_t kind) : CSensorCommand({0x02, Pack(kind)}) {}

CSensorCommand0x03::CSensorCommand0x03(uint8_t kind, uint16_t parameter)
    : CSensorCommand({0x03, Pack(kind, uint8_t{0}, parameter)}) {}

CSensorCommand0x04::CSensorCommand0x04(uint8_t mode) : CSensorCommand({0x04, Pack(mode)}) {}

bool CSensorCommand0x04::HasPage() const { return GetResult() == 0 || GetResult() == kResultPageFollows; }

uint16_t CSensorCommand0x04::GetCount() const {
    return Answer().Remaining() < kHeaderSize ? UINT16_MAX : Answer(kHeaderSize - sizeof(uint16_t)).Next<uint16_t>();
}

void CSensorCommand0x04::GetData(std::span<uint32_t> samples) const {
    CopyAvailable(Answer(kHeaderSize), samples.first(std::min(samples.size(), kPageLength)));
}

CSensorCommand0x05::CSensorCommand0x05(uint8_t kind, const std::array<uint8_t, 4>& parameters)
    : CSensorCommand({0x05, kind == kRecordKind ? Pack(kind, parameters[0]) : Pack(kind, parameters)}), m_kind(kind) {}

bool CSensorCommand0x05::Fits(Bytes answer) const {
    // A result of 0 says that the data follow, even when the answer ends there: else a reading that never came would
    // be taken, as zeros or as whatever the caller's record held.
    const bool promisesData = answer.front() == 0;
    const std::optional<size_t> dataSize = MeasuredDataSize(m_kind);
    return !promisesData || (dataSize && answer.size() >= kMeasuredDataOffset + *dataSize);
}

void CSensorCommand0x05::GetData(std::span<float> values) const { CopyAvailable(Answer(kMeasuredDataOffset), values); }

size_t GetFactoryDataBlockSize(uint8_t type) { return type < kFactoryBlockSizes.size() ? kFactoryBlockSizes[type] : 0; }

CSensorCommand0x06::CSensorCommand0x06()
    : CSensorCommand({0x06, Pack(kFactoryRead, kFactoryBlockType)}), m_isRead(true) {}

CSensorCommand0x06::CSensorCommand0x06(const JIG_SensorFactoryData& data)
    : CSensorCommand({0x06, Pack(kFactoryWrite, kFactoryBlockType, uint16_t{0}, data.block7)}), m_isRead(false) {}

bool CSensorCommand0x06::Fits(Bytes answer) const {
    if (!m_isRead || answer.front() != 0) return true;
    const size_t blockSize = GetFactoryDataBlockSize(ByteReader(answer).Skip(1).Next<uint8_t>());
    return blockSize != 0 && answer.size() >= kHeaderSize + std::max(blockSize, sizeof(JIG_SensorFactoryData::block7));
}

void CSensorCommand0x06::CopyFactoryDataBlock(JIG_SensorFactoryData& data) const {
    CopyAvailable<uint8_t>(Answer(kHeaderSize), data.block7);
}

CSensorCommand0x08::CSensorCommand0x08(SupportDataMode mode, std::string_view text)
    : CSensorCommand({0x08, mode == SupportDataMode::Write ? Pack(Header(mode), Padded(text, JIG_SUPPORT_DATA_SIZE))
                                                           : Pack(static_cast<uint8_t>(mode))}) {}

void CSensorCommand0x08::GetSupportData(std::span<char, JIG_SUPPORT_DATA_SIZE> text) const {
    Answer(kHeaderSize).Unpack(text);
}

CSensorCommand0x0C::CSensorCommand0x0C(uint8_t kind, uint32_t parameter)
    : CSensorCommand({0x0C, Pack(Header(kind), parameter)}) {}

void CSensorCommand0x0C::GetData(std::span<uint8_t> buffer) const { CopyAvailable(Answer(kHeaderSize), buffer); }

CSensorCommand0x10::CSensorCommand0x10(uint8_t kind)
    : CSensorCommand({0x10, Pack(kind)}), m_logSize(kind == kShortLogKind ? kShortLogSize : size_t{JIG_LOG_SIZE}) {}

void CSensorCommand0x10::GetLogData(std::span<uint8_t, JIG_LOG_SIZE> log) const {
    ByteReader(Answer(kHeaderSize).Take(m_logSize)).Unpack(log);
}

CSensorCommand0x12::CSensorCommand0x12(FirstDayMode mode, uint32_t date)
    : CSensorCommand({0x12, Pack(Header(mode), date)}) {}

CSensorCommand0x13::CSensorCommand0x13(const ProgramBlock& block)
    : CSensorCommand({0x13, Pack(Header(block.kind), Padded(block.data, kSensorBlockSize))}) {}

CSensorCommand0x16::CSensorCommand0x16() : CSensorCommand({0x16, {}}) {}

JIG_SensorUniqueValue CSensorCommand0x16::GetUniqueValue() const {
    JIG_SensorUniqueValue unique{};
    Answer().Unpack(unique.values1, unique.firstMeasurementDay, unique.values2, unique.factoryCalibrationDate,
                    unique.values3, unique.integrationBase);
    return unique;
}
