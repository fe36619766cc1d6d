// The application's connection and status.

#include "workflow/cquillmarapp.h"

#include "diagnostics/sdklog.h"
#include "workflow/firstmeasurementday.h"

namespace {

/// How long an ending process waits for its own event handler, which may be waiting for that very process.
constexpr std::chrono::seconds kHandlerGrace{2};

bool IsSdkStatus(uint32_t status) {
    return status <= SDK_NOTYFY_PATCHCOUNT ||
           (status >= SDK_WAIT_ERROR_COVEROPEN && status <= SDK_WAIT_ERROR_COMMUNICATION) ||
           (status >= SDK_WAIT_ERROR_PREMEASURE && status <= SDK_WAIT_ERROR_MEMORY) || status == SDK_WAIT_ERROR_FATAL;
}

}  // namespace

bool CQuillmarApp::Halt() {
    m_framework.RequestStop();
    m_statusBlock.Close();
    m_pCore->CutLink();
    {
        const std::scoped_lock lock(m_stepMutex);
        StopWorker();
    }
    if (CFrameworkThread::IsCallingThread()) return false;
    for (const auto deadline = platform::Now() + kHandlerGrace; m_framework.IsInHandler();) {
        if (platform::Now() >= deadline) return false;
        platform::SleepFor(kPollingStep);
    }
    const std::scoped_lock lock(m_connectionMutex);
    if (IsConnected()) CloseConnection();
    return true;
}

ErrorCode CQuillmarApp::RegisterDeviceEventHandler(ZR5_DeviceEventHandler handler) {
    if (IsConnected()) return kErrHandlerWhileConnected;
    m_handler = handler;
    return kOk;
}

ErrorCode CQuillmarApp::Connect(const DeviceListEntry& device, std::string_view applicationID) {
    return Logged("CQuillmarApp::Connect",
                  [&] { return ConnectAs(ConnectionRole::Application, device, applicationID); });
}

ErrorCode CQuillmarApp::TAConnect(const DeviceListEntry& device, std::string_view applicationID) {
    return Logged("CQuillmarApp::TAConnect", [&] { return ConnectAs(ConnectionRole::Factory, device, applicationID); });
}

ErrorCode CQuillmarApp::ConnectAs(ConnectionRole role, const DeviceListEntry& device, std::string_view applicationID) {
    if (CFrameworkThread::IsCallingThread()) return kOk;  // it lives only while there is a connection
    const std::scoped_lock lock(m_connectionMutex);
    if (IsConnected()) return kOk;

    // Before the flag, so that a disconnection that sees it also reaches a Connect that has not yet begun to open.
    m_pCore->HeedEarlyCut();
    m_isConnecting = true;
    const ErrorCode error = OpenAndGreet(role, device, applicationID);
    m_isConnecting = false;
    if (error != kOk) return error;
    // Before the first event, whose handler may already call in.
    m_connection = device.kind == ZR5_DEVICE_NETWORK ? Connection::Network : Connection::Usb;
    m_framework.Start();
    return m_pCore->Buffer().GetStatusWords().HasAuthority() ? CheckFirstMeasurementDay(*m_pCore) : kOk;
}

ErrorCode CQuillmarApp::OpenAndGreet(ConnectionRole role, const DeviceListEntry& device,
                                     std::string_view applicationID) {
    const ErrorCode opened = m_pCore->Connect(device.kind, TextOf(device.address), LifePolling::On, Connecting::GoesOn);
    if (opened != kOk) return opened;
    ErrorCode error = m_pCore->SetApplicationID(applicationID, role);
    if (error == kOk) error = m_pCore->EndConnecting();
    if (error != kOk) m_pCore->Disconnect();
    return error;
}

ErrorCode CQuillmarApp::Disconnect() {
    return Logged("CQuillmarApp::Disconnect", [&] {
        if (CFrameworkThread::IsCallingThread()) return gate::kDisconnect.wrongStatus;  // it would wait for itself
        // A connection that is being made holds the mutex while it waits for the unit; a closed channel ends the wait.
        const bool isAbandoning = m_isConnecting;
        if (isAbandoning) m_pCore->AbandonConnecting();
        const std::scoped_lock lock(m_connectionMutex);
        if (isAbandoning && !IsConnected()) return kOk;
        const ErrorCode result = Admit(gate::kDisconnect, IsBetweenSheets());
        if (result == kOk) CloseConnection();
        return result;
    });
}

void CQuillmarApp::CloseConnection() {
    m_framework.Stop();

    // A sheet may have come in at the last moment.
    DiscardLeftOverSheet();
    if (!IsBetweenSheets()) m_SDKStatus = SDK_WAIT_AUTHORITY;
    m_stopAPI = false;

    m_panels.ClearJobList();
    m_pCore->Disconnect();
    m_connection = Connection::None;
}

ZR5_Status CQuillmarApp::GetStatus() const {
    const CBuffer& buffer = m_pCore->Buffer();
    const uint32_t sdkStatus = m_SDKStatus;  // first, so that nothing else is older than it
    const DeviceStatusWords unit = buffer.GetStatusWords();
    return {.level = unit.Level,
            .jobID = unit.jobID,
            .currentPageNo = m_currentPageNo,
            .connect = unit.connect,
            .sdkStatus = sdkStatus,
            .paper = unit.HasPaper() ? 1U : 0U,
            .reserved = 0,
            .measuredCounts = buffer.MeasuredPatchCount()};
}

ErrorCode CQuillmarApp::SetSDKStatus(uint32_t status) {
    if (!IsSdkStatus(status)) return kErrUnknownSdkStatus;
    m_SDKStatus = status;
    return kOk;
}

ErrorCode CQuillmarApp::Logged(const char* name, const std::function<ErrorCode()>& operation) {
    SDKLOG_printf("%s start\n", name);
    const ErrorCode result = operation();
    SDKLOG_printf("%s -> %d\n", name, result);
    return result;
}

ErrorCode CQuillmarApp::Admit(const GateErrors& errors, bool isStatusAllowed) const {
    if (!IsConnected()) return errors.notConnected;
    return isStatusAllowed ? kOk : errors.wrongStatus;
}
