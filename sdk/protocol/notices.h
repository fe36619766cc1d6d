// The messages that the base unit sends unasked. They have a code like a reply, but no result.
#pragma once

#include <array>

#include "protocol/basecommand.h"
#include "protocol/devicestatus.h"
#include "zr5sdk/jigtypes.h"

/// The pixels of one CIS line, from left to right.
using CisLine = std::array<uint8_t, ZR5_CIS_WIDTH>;

/// One reading of the head.
struct MeasuredData {
    std::array<uint8_t, 8> header{};  ///< Not interpreted.
    std::array<float, ZR5_RECORD_LENGTH> values{};
};

/// Checks a notice and reads it in place: the message must outlive the calls of the getters.
class CNotice : public IBaseCommand {
public:
    /// Always fails, since a notice is never sent.
    ErrorCode MakeRequest(Message& request, size_t bufferSize) const override;
    ErrorCode SetReply(Bytes notice) override;

protected:
    CNotice(uint32_t code, size_t leastSize) : m_code(code), m_leastSize(leastSize) {}

    /// What follows the code.
    ByteReader Data() const { return ByteReader(m_notice).Skip(sizeof m_code); }

private:
    uint32_t m_code;
    size_t m_leastSize;
    Bytes m_notice;
};

/// Status.
struct CBaseCommand_0x0300 : CNotice {
    static constexpr uint32_t kCode = 0x0300;

    CBaseCommand_0x0300();
    DeviceStatusWords GetStatusWords() const;
};

/// Job list.
struct CBaseCommand_0x0301 : CNotice {
    static constexpr uint32_t kCode = 0x0301;

    CBaseCommand_0x0301();
    ErrorCode SetReply(Bytes notice) override;

    /// Jobs beyond the hundredth are left out, and not counted.
    JIG_JobList GetJobList() const;
};

/// The order in which a unit sends the pixels of a line.
enum class PixelOrder { Mirrored, Straight };

/// One CIS line.
struct CBaseCommand_0x0304 : CNotice {
    static constexpr uint32_t kCode = 0x0304;

    CBaseCommand_0x0304();
    int GetLineIndex() const;
    CisLine GetImageLine(PixelOrder received) const;
};

/// One reading.
struct CBaseCommand_0x0305 : CNotice {
    static constexpr uint32_t kCode = 0x0305;

    CBaseCommand_0x0305();
    MeasuredData GetMeasuredData() const;
};
