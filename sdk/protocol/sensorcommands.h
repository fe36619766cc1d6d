// The commands of the sensor head. Most answers start with a result byte, 0 for success.
#pragma once

#include <array>
#include <string_view>

#include "protocol/passthrough.h"
#include "protocol/programblock.h"
#include "zr5sdk/jigtypes.h"

class ISensorCommand {
public:
    virtual ~ISensorCommand() = default;

    virtual SensorPacket MakeRequest() const = 0;

    /// Takes the answer; false when there is none or it does not fit the command.
    virtual bool SetReply(Bytes answer) = 0;

    /// The result byte; 255 while no answer was taken.
    virtual uint8_t GetResult() const = 0;
};

/// A command with a fixed request that takes any answer but an empty one.
class CSensorCommand : public ISensorCommand {
public:
    SensorPacket MakeRequest() const override { return m_request; }
    bool SetReply(Bytes answer) override;
    uint8_t GetResult() const override;

protected:
    explicit CSensorCommand(SensorPacket request) : m_request(std::move(request)) {}

    virtual bool Fits(Bytes /*answer*/) const { return true; }

    /// The answer from its byte `offset` on.
    ByteReader Answer(size_t offset = 0) const { return ByteReader(m_answer).Skip(offset); }

private:
    SensorPacket m_request;
    Message m_answer;
};

/// Status. Its answer has no result byte.
struct CSensorCommand0x00 : CSensorCommand {
    // What `ControlStatus` and `CalcStatus` say while the head calibrates and while it measures.
    static constexpr uint8_t kControlCalibrating = 8;
    static constexpr uint8_t kControlMeasuring = 10;
    static constexpr uint8_t kCalculatingCalibration = 1;
    static constexpr uint8_t kCalculatingMeasurement = 2;

    CSensorCommand0x00();
    uint8_t GetResult() const override { return 0; }
    JIG_SensorStatus GetStatus() const;
};

/// Calibration.
struct CSensorCommand0x02 : CSensorCommand {
    explicit CSensorCommand0x02(uint8_t kind);
};

/// Starts a measurement.
struct CSensorCommand0x03 : CSensorCommand {
    CSensorCommand0x03(uint8_t kind, uint16_t parameter);
};

/// The samples of a position calibration, a page at a time.
struct CSensorCommand0x04 : CSensorCommand {
    static constexpr uint8_t kFirstPageMode = 2;
    static constexpr size_t kPageLength = 2000;
    static constexpr size_t kMaxSampleCount = 5 * kPageLength;

    explicit CSensorCommand0x04(uint8_t mode);

    /// Whether the result byte is one of those that come with a page.
    bool HasPage() const;

    /// The samples on all pages; 65,535 when the answer does not say.
    uint16_t GetCount() const;

    /// Copies the page to the start of `samples`, as far as both go.
    void GetData(std::span<uint32_t> samples) const;
};

/// Measured data.
class CSensorCommand0x05 : public CSensorCommand {
public:
    // The kinds of data. Those after the spectrum, up to the last, are four values each.
    static constexpr uint8_t kRecordKind = 0;
    static constexpr uint8_t kSpectrumKind = 1;
    static constexpr uint8_t kLastKind = 14;

    /// A whole record sends only the first parameter.
    CSensorCommand0x05(uint8_t kind, const std::array<uint8_t, 4>& parameters);

    /// Copies the values to the start of `values`, as far as both go.
    void GetData(std::span<float> values) const;

private:
    bool Fits(Bytes answer) const override;

    uint8_t m_kind;
};

/// The size in bytes of a block of the head's factory data; 0 for an unknown type.
size_t GetFactoryDataBlockSize(uint8_t type);

/// Factory data, of which the library reads and writes block 7.
class CSensorCommand0x06 : public CSensorCommand {
public:
    /// Reads.
    CSensorCommand0x06();

    /// Writes.
    explicit CSensorCommand0x06(const JIG_SensorFactoryData& data);

    /// Copies the block that was read to its place in `data`.
    void CopyFactoryDataBlock(JIG_SensorFactoryData& data) const;

private:
    bool Fits(Bytes answer) const override;

    bool m_isRead;
};

enum class SupportDataMode : uint32_t { Read = 0, Write = 1, Delete = 2 };

/// Support data: a text that the service keeps in the head.
struct CSensorCommand0x08 : CSensorCommand {
    /// Only a write sends `text`.
    CSensorCommand0x08(SupportDataMode mode, std::string_view text);
    void GetSupportData(std::span<char, JIG_SUPPORT_DATA_SIZE> text) const;
};

/// Raw data.
struct CSensorCommand0x0C : CSensorCommand {
    CSensorCommand0x0C(uint8_t kind, uint32_t parameter);

    /// Copies the data to the start of `buffer`, as far as both go.
    void GetData(std::span<uint8_t> buffer) const;
};

/// Log data.
class CSensorCommand0x10 : public CSensorCommand {
public:
    explicit CSensorCommand0x10(uint8_t kind);
    void GetLogData(std::span<uint8_t, JIG_LOG_SIZE> log) const;

private:
    size_t m_logSize;
};

enum class FirstDayMode : uint32_t { Write = 0, Reset = 1 };

/// First-measurement day.
struct CSensorCommand0x12 : CSensorCommand {
    /// From its lowest byte up, `date` is BCD: century, year, month, day.
    CSensorCommand0x12(FirstDayMode mode, uint32_t date);
};

/// One block of a program.
struct CSensorCommand0x13 : CSensorCommand {
    explicit CSensorCommand0x13(const ProgramBlock& block);
};

/// Unique values. Its answer has no result byte.
struct CSensorCommand0x16 : CSensorCommand {
    CSensorCommand0x16();
    uint8_t GetResult() const override { return 0; }
    JIG_SensorUniqueValue GetUniqueValue() const;
};
