// The transport over TCP.
#pragma once

#include <string>

#include "link/ccommunication.h"

class CCommunicationSocket : public CCommunication {
public:
    /// `host` is a dotted IPv4 address or a host name.
    CCommunicationSocket(std::string host, CBuffer& buffer);
    ~CCommunicationSocket() override { Close(); }

    ErrorCode Open() override;

private:
    std::string m_host;
};
