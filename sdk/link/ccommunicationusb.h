// The transport over the unit's USB serial port.
#pragma once

#include <string>

#include "link/ccommunication.h"

class CCommunicationUSB : public CCommunication {
public:
    /// `portName` is "COMn" or the path of a device.
    CCommunicationUSB(const std::string& portName, CBuffer& buffer);
    ~CCommunicationUSB() override { Close(); }

    ErrorCode Open() override;

private:
    std::string m_devicePath;
};
