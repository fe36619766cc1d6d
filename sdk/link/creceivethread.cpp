#include "link/creceivethread.h"

#include "diagnostics/sdklog.h"
#include "link/linkerrors.h"
#include "protocol/notices.h"

namespace {

void LogStatus(const DeviceStatusWords& status) {
    SDKLOG_printf(
        "CommandCode = %04X, Level = %d, jobID = %d, connect = %d, stop = %d, mecha = %d, paper = %d, fatal = %08X, "
        "warning = %08X\n",
        CBaseCommand_0x0300::kCode, status.Level, status.jobID, status.connect, static_cast<int>(status.stop),
        static_cast<int>(status.mecha), status.paper, status.fatal, status.warning);
}

ErrorCode Store(const CBaseCommand_0x0300& notice, CBuffer& buffer) {
    const DeviceStatusWords status = notice.GetStatusWords();
    LogStatus(status);
    buffer.SetStatusWords(status);
    return kOk;
}

ErrorCode Store(const CBaseCommand_0x0301& notice, CBuffer& buffer) {
    buffer.SetJobList(notice.GetJobList());
    return kOk;
}

ErrorCode Store(const CBaseCommand_0x0304& notice, CBuffer& buffer) {
    const int index = notice.GetLineIndex();
    return index < 0 ? kOk : buffer.AddImageLine(notice.GetImageLine(buffer.GetPixelOrder()), index);
}

ErrorCode Store(const CBaseCommand_0x0305& notice, CBuffer& buffer) {
    return buffer.AddDataBuffer(notice.GetMeasuredData());
}

template <typename Notice>
ErrorCode FileNotice(Bytes message, CBuffer& buffer) {
    Notice notice;
    if (const ErrorCode error = notice.SetReply(message)) return error;
    return Store(notice, buffer);
}

}  // namespace

ErrorCode CReceiveThread::Start() {
    m_thread.Start("CReceiveThread::thread", [this] { thread(); });
    return kOk;
}

void CReceiveThread::thread() {
    Message message;
    while (!m_thread.IsStopping() && m_communication.IsOpen()) {
        if (m_communication.Receive(message) == kOk) Dispatch(message, m_buffer);
    }
}

ErrorCode CReceiveThread::Dispatch(Bytes message, CBuffer& buffer) {
    const uint32_t code = CodeOf(message);
    if (IsReplyCode(code)) {
        buffer.AddReply(message);
        return kOk;
    }
    switch (code) {
        case CBaseCommand_0x0300::kCode: return FileNotice<CBaseCommand_0x0300>(message, buffer);
        case CBaseCommand_0x0301::kCode: return FileNotice<CBaseCommand_0x0301>(message, buffer);
        case CBaseCommand_0x0304::kCode: return FileNotice<CBaseCommand_0x0304>(message, buffer);
        case CBaseCommand_0x0305::kCode: return FileNotice<CBaseCommand_0x0305>(message, buffer);
        default: return kErrUnknownMessage;
    }
}
