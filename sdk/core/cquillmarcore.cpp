// The core's life and its connection.

#include "core/cquillmarcore.h"

#include <utility>

#include "colorimetry/tinctra.h"
#include "core/recognition/confidenceparam.h"
#include "diagnostics/sdklog.h"
#include "link/ccommunicationsocket.h"
#include "link/ccommunicationusb.h"

namespace {

std::shared_ptr<ICommunication> MakeTransport(uint32_t kind, const std::string& address, CBuffer& buffer) {
    if (kind == ZR5_DEVICE_USB) return std::make_shared<CCommunicationUSB>(address, buffer);
    return std::make_shared<CCommunicationSocket>(address, buffer);
}

template <typename Pointer>
Pointer TakeOut(Pointer& pointer, std::mutex& guard) {
    const std::scoped_lock lock(guard);
    return std::exchange(pointer, nullptr);
}

}  // namespace

CQuillmarCore::CQuillmarCore() {
    OpenLog();
    _LoadIlluminantTable();
    m_pBuffer = std::make_unique<CBuffer>();
    DeleteTemplateMatchingResult();
}

CQuillmarCore::~CQuillmarCore() {
    SDKLOG_memoryInfo("CQuillmarCore destructor start");
    CloseLink();
    SDKLOG_memoryInfo("after delete m_pLifeThread");
    SDKLOG_memoryInfo("after delete m_pCommunication");
    m_pBuffer.reset();
    SDKLOG_memoryInfo("after delete m_pBuffer");
    DeletePatchPosExtractor();
    DeleteChartCoordinate();
    SDKLOG_memoryInfo("after DeleteChartCoordinate");
    m_matchedLists.reset();
    SDKLOG_memoryInfo("after DeletePatchListVector");
    DeleteTemplateMatchingResult();
    SDKLOG_memoryInfo("CQuillmarCore destructor end");
    SDKLOG_close_();
}

bool CQuillmarCore::OpenLog(SourceLocation where) {
    return SDKLOG_open_([this] { LogSystemInfo(); }, where);
}

ErrorCode CQuillmarCore::Connect(uint32_t kind, const std::string& address, LifePolling polling,
                                 Connecting connecting) {
    constexpr const char* kName = "CQuillmarCore::Connect";
    SDKLOG_printf("%s {\n", kName);
    ErrorCode result = OpenTransport(kind, address, polling);
    if (result == kOk && SDKLOG_isOpen()) LogSystemInfo();
    if (result == kOk) result = ConnectingFailure(connecting);
    SDKLOG_printf("} %s -> %d\n", kName, result);
    return result;
}

ErrorCode CQuillmarCore::EndConnecting() {
    const auto transport = Transport();
    return transport ? transport->EndConnecting() : kOk;
}

ErrorCode CQuillmarCore::ConnectingFailure(Connecting connecting) {
    const auto transport = Transport();
    ErrorCode failure = transport ? transport->ConnectingFailure() : kOk;
    if (failure == kOk && connecting == Connecting::Ends) failure = EndConnecting();
    if (failure != kOk) CloseLink();
    return failure;
}

ErrorCode CQuillmarCore::OpenTransport(uint32_t kind, const std::string& address, LifePolling polling) {
    if (address.empty() || (kind != ZR5_DEVICE_NETWORK && kind != ZR5_DEVICE_USB)) {
        const std::scoped_lock lock(m_linkMutex);
        TakeEarlyCut();  // nothing is opened, so a cut has nothing to give up
        return address.empty() ? kErrEmptyAddress : kErrUnknownDeviceKind;
    }
    CloseLink();

    std::shared_ptr<ICommunication> transport = MakeTransport(kind, address, *m_pBuffer);
    bool isCut = false;
    {
        const std::scoped_lock lock(m_linkMutex);
        m_pOpening = transport;
        isCut = TakeEarlyCut();
    }
    // A cut that came on the way here ends the opening as one during it would.
    if (isCut) transport->Close();
    const ErrorCode result = transport->Open();
    {
        // In one step, so that a CutLink finds the transport in one place or the other.
        const std::scoped_lock lock(m_linkMutex);
        if (m_pOpening == transport) m_pOpening = nullptr;
        if (result == kOk) {
            m_pLifeThread = std::make_unique<CLifeThread>(transport);
            m_pCommunication = std::move(transport);
            m_pLifeThread->SetPolling(polling);
            m_pLifeThread->Start();
        }
    }
    const SheetLock lock = LockSheet();
    m_pConfidenceLevels = ReadConfidenceParam(m_confidenceLevels) ? &m_confidenceLevels : nullptr;
    return result;
}

ErrorCode CQuillmarCore::Disconnect() {
    const ErrorCode result = CloseLink() ? kOk : not_connected::kDisconnect;
    SDKLOG_printf("%s -> %d\n", "CQuillmarCore::Disconnect", result);
    return result;
}

bool CQuillmarCore::CloseLink() {
    if (const auto opening = Opening()) opening->Close();
    const auto lifeThread = TakeOut(m_pLifeThread, m_linkMutex);
    const auto transport = TakeOut(m_pCommunication, m_linkMutex);
    // A keep-alive that waits for a silent unit would hold up the stop for a whole time-out; closing the channel ends
    // its wait, and the stop that was asked for first keeps it from being taken for a lost link.
    if (lifeThread) lifeThread->RequestStop();
    if (transport) transport->Close();
    if (lifeThread) lifeThread->Stop();
    return transport != nullptr;
}

std::shared_ptr<ICommunication> CQuillmarCore::Transport() const {
    const std::scoped_lock lock(m_linkMutex);
    return m_pCommunication;
}

std::shared_ptr<ICommunication> CQuillmarCore::Opening() const {
    const std::scoped_lock lock(m_linkMutex);
    return m_pOpening;
}

bool CQuillmarCore::IsAlive() const {
    const std::scoped_lock lock(m_linkMutex);
    return m_pLifeThread && m_pLifeThread->IsAlive();
}

bool CQuillmarCore::IsChannelOpen() const {
    const auto transport = Transport();
    return transport && transport->IsOpen();
}

void CQuillmarCore::HeedEarlyCut() {
    const std::scoped_lock lock(m_linkMutex);
    m_earlyCut = EarlyCut::Heeded;
}

bool CQuillmarCore::TakeEarlyCut() { return std::exchange(m_earlyCut, EarlyCut::Ignored) == EarlyCut::Made; }

CQuillmarCore::CutTransports CQuillmarCore::MakeCut() {
    const std::scoped_lock lock(m_linkMutex);
    if (m_earlyCut == EarlyCut::Heeded) m_earlyCut = EarlyCut::Made;
    return {m_pOpening, m_pCommunication};
}

void CQuillmarCore::CutLink() {
    // In this order: a transport that is no longer being opened has been made the connection's.
    if (const auto opening = MakeCut().opening) opening->Close();
    if (const auto transport = Transport()) transport->Close();
    // The keep-alive's exchange fails at once on the closed channel, so this wait is short. Without it a host that
    // exits from its event handler, where the connection cannot be closed, would leave the thread unjoined.
    const std::scoped_lock lock(m_linkMutex);
    if (m_pLifeThread) m_pLifeThread->Stop();
}

void CQuillmarCore::AbandonConnecting() {
    const CutTransports reached = MakeCut();
    if (const auto connecting = reached.opening ? reached.opening : reached.connection) connecting->AbandonConnecting();
}

void CQuillmarCore::SetLifePolling(LifePolling polling) {
    const std::scoped_lock lock(m_linkMutex);
    if (m_pLifeThread) m_pLifeThread->SetPolling(polling);
}

ErrorCode CQuillmarCore::Exchange(CBaseCommand& command, ErrorCode notConnected, std::chrono::milliseconds timeout) {
    const auto transport = Transport();
    if (!transport) return notConnected;
    if (const ErrorCode error = transport->SendCommand(command, Await::Reply, timeout)) return error;
    return command.GetResult();
}
