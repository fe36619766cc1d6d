#include "protocol/notices.h"

namespace {

constexpr size_t kWordSize = sizeof(uint32_t);
constexpr ErrorCauses kCauses;
constexpr uint32_t kCauseJobsMissing = 4;

/// An unused word and the line index stand before the pixels.
constexpr size_t kPixelOffset = kWordSize + sizeof(int16_t);

}  // namespace

ErrorCode CNotice::MakeRequest(Message& /*request*/, size_t /*bufferSize*/) const {
    return CommandError(m_code, kCauses.requestUnfit);
}

ErrorCode CNotice::SetReply(Bytes notice) {
    if (notice.size() < m_leastSize) return CommandError(m_code, kCauses.wrongLength);
    if (CodeOf(notice) != m_code) return CommandError(m_code, kCauses.wrongEcho);
    m_notice = notice;
    return kOk;
}

CBaseCommand_0x0300::CBaseCommand_0x0300() : CNotice(kCode, kWordSize + sizeof(DeviceStatusWords)) {}

DeviceStatusWords CBaseCommand_0x0300::GetStatusWords() const {
    DeviceStatusWords status;
    Data().Unpack(status.Level, status.jobID, status.connect, status.stop, status.mecha, status.paper, status.fatal,
                  status.warning);
    return status;
}

CBaseCommand_0x0301::CBaseCommand_0x0301() : CNotice(kCode, 2 * kWordSize) {}

ErrorCode CBaseCommand_0x0301::SetReply(Bytes notice) {
    if (const ErrorCode error = CNotice::SetReply(notice)) return error;
    // The word of the current entry is not counted, so a notice may lack the last four bytes of its last job.
    ByteReader data = Data();
    const uint64_t count = data.Next<uint32_t>();
    return data.Remaining() < count * sizeof(ZR5_JobEntry) ? CommandError(kCode, kCauseJobsMissing) : kOk;
}

JIG_JobList CBaseCommand_0x0301::GetJobList() const {
    JIG_JobList list{};
    ByteReader data = Data();
    data.Unpack(list.count, list.current);
    list.count = std::min<uint32_t>(list.count, ZR5_JOB_MAX);
    for (ZR5_JobEntry& job : list.jobs) data.Unpack(job.state, job.reserved1, job.jobID, job.reserved2, job.pageCount);
    return list;
}

CBaseCommand_0x0304::CBaseCommand_0x0304() : CNotice(kCode, kWordSize + kPixelOffset + sizeof(CisLine)) {}

int CBaseCommand_0x0304::GetLineIndex() const { return Data().Skip(kWordSize).Next<int16_t>(); }

CisLine CBaseCommand_0x0304::GetImageLine(PixelOrder received) const {
    CisLine line{};
    const Bytes pixels = Data().Skip(kPixelOffset).Take(line.size());
    if (received == PixelOrder::Mirrored) {
        std::reverse_copy(pixels.begin(), pixels.end(), line.begin());
    } else {
        std::copy(pixels.begin(), pixels.end(), line.begin());
    }
    return line;
}

CBaseCommand_0x0305::CBaseCommand_0x0305() : CNotice(kCode, kWordSize + sizeof(MeasuredData)) {}

MeasuredData CBaseCommand_0x0305::GetMeasuredData() const {
    MeasuredData reading;
    Data().Unpack(reading.header, reading.values);
    return reading;
}
