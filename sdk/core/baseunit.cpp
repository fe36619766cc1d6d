// The core's operations on the base unit's settings, jobs, panel and memory.

#include "core/cquillmarcore.h"
#include "diagnostics/sdklog.h"

ErrorCode CQuillmarCore::GetInformation(JIG_Information& information) {
    return Query(CBaseCommand_0x0000(), not_connected::kInformation, information);
}

ErrorCode CQuillmarCore::AccessFactoryData(JIG_FactoryData& data, AccessMode mode) {
    CBaseCommand_0x0001 command(mode, data);
    if (mode == AccessMode::Read) return Query(command, not_connected::kFactoryData, data);
    return Exchange(command, not_connected::kFactoryData);
}

ErrorCode CQuillmarCore::AccessNetworkSetting(JIG_NetworkSetting& network, AccessMode mode) {
    CBaseCommand_0x0002 command(mode, network);
    if (mode == AccessMode::Read) return Query(command, not_connected::kNetworkSetting, network);
    return Exchange(command, not_connected::kNetworkSetting);
}

ErrorCode CQuillmarCore::SetApplicationID(std::string_view applicationId, ConnectionRole role) {
    constexpr ErrorCode kNotConnected = not_connected::kApplicationId;
    switch (role) {
        case ConnectionRole::Application: return Exchange(CBaseCommand_0x0003(applicationId), kNotConnected);
        case ConnectionRole::Factory: return Exchange(CBaseCommand_0x0009(applicationId), kNotConnected);
    }
    return IsConnected() ? kOk : kNotConnected;
}

ErrorCode CQuillmarCore::SetJobList(JIG_JobRequest& job) {
    CBaseCommand_0x0004 command(job);
    if (job.jobID == 0) return Query(command, not_connected::kJobList, job.jobID);
    return Exchange(command, not_connected::kJobList);
}

ErrorCode CQuillmarCore::DisplayImage(PanelRequest request, const ZR5_DisplayImage& panel) {
    SDKLOG_printf("%s request=%d, msg1=%s, msg2=%s start\n", "CQuillmarCore::DisplayImage", static_cast<int>(request),
                  TextOf(panel.msg1).c_str(), TextOf(panel.msg2).c_str());
    if (request == PanelRequest::MessageOnly) return Exchange(CBaseCommand_0x0005(panel), not_connected::kDisplayImage);
    const auto transport = Transport();
    return transport ? transport->SendDisplayImage(request, panel) : not_connected::kDisplayImage;
}

ErrorCode CQuillmarCore::SpeedRate(SpeedRateMode mode, uint32_t* value) {
    if (mode == SpeedRateMode::Start && IsConnected()) {
        const SheetLock lock = LockSheet();  // a recognition or a clipping may be reading the scan
        m_pBuffer->ClearImageBuffer();
    }
    CBaseCommand_0x0006 command(mode);
    if (value != nullptr) return Query(command, not_connected::kSpeedRate, *value);
    return Exchange(command, not_connected::kSpeedRate);
}

ErrorCode CQuillmarCore::LockDevice(LockMode mode) { return Exchange(CBaseCommand_0x0007(mode), not_connected::kLock); }

ErrorCode CQuillmarCore::FirstStartupDate(StartupDateMode mode, uint32_t date) {
    return Exchange(CBaseCommand_0x0008(mode, date), not_connected::kStartupDate);
}

ErrorCode CQuillmarCore::GetBaseUnitLog(uint32_t kind, JIG_BaseUnitLog& log) {
    return Query(CBaseCommand_0x0010(kind), not_connected::kBaseUnitLog, log);
}

ErrorCode CQuillmarCore::ReadMemory(JIG_Memory& memory) {
    return Query(CBaseCommand_0x0011(memory), not_connected::kReadMemory, memory);
}

ErrorCode CQuillmarCore::WriteMemory(const JIG_Memory& memory) {
    return Exchange(CBaseCommand_0x0011(memory), not_connected::kWriteMemory);
}

ErrorCode CQuillmarCore::ControlIOPort(JIG_IOPort& port) {
    CBaseCommand_0x0012 command(port);
    const ErrorCode result = Exchange(command, not_connected::kIoPort);
    if (result == kOk) {
        command.GetReplyData(port);
    } else if (command.HasReply()) {
        port = {.mode = port.mode, .parameter1 = 0, .parameter2 = 0};
    }
    return result;
}

ErrorCode CQuillmarCore::SetRepresentativeVersion(uint32_t value1, uint32_t value2) {
    return Exchange(CBaseCommand_0x0015(value1, value2), not_connected::kRepresentativeVersion);
}

ErrorCode CQuillmarCore::InitializeFileSystem() { return Exchange(CBaseCommand_0x0016(), not_connected::kFileSystem); }

ErrorCode CQuillmarCore::InitializeMeasurementSheets() {
    return Exchange(CBaseCommand_0x0017(), not_connected::kMeasurementSheets);
}
