#include "link/ccommunicationsocket.h"

#include "diagnostics/sdklog.h"
#include "platform/network.h"
#include "platform/process.h"

CCommunicationSocket::CCommunicationSocket(std::string host, CBuffer& buffer)
    : CCommunication(buffer, {.errors = kSocketErrors, .maxIdleWrites = 10}), m_host(std::move(host)) {}

ErrorCode CCommunicationSocket::Open() {
    const bool isName = m_host.find_first_not_of("0123456789.") != std::string::npos;
    const auto address = isName ? platform::ResolveHost(m_host, Closing().Watched()) : platform::ParseAddress(m_host);
    // A look-up that Close gave up has not failed, but the channel is not opened.
    if (isName && !address && !Closing().IsRaised()) return kErrHostNotFound;

    auto channel =
        address ? platform::ConnectTcp({*address, kInstrumentPort}, kReplyTimeout, Closing().Watched()) : nullptr;
    if (channel) return Attach(std::move(channel));
    SDKLOG_printf("connect failed. (WSAError:0x%X)\n", platform::LastSystemError());
    return kSocketErrors.notOpened;
}
