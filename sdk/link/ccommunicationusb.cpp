#include "link/ccommunicationusb.h"

#include "diagnostics/sdklog.h"
#include "platform/process.h"
#include "platform/serialport.h"

CCommunicationUSB::CCommunicationUSB(const std::string& portName, CBuffer& buffer)
    : CCommunication(buffer, {.errors = kUsbErrors, .maxIdleWrites = 100}),
      m_devicePath(platform::SerialDevicePath(portName)) {}

ErrorCode CCommunicationUSB::Open() {
    if (auto channel = platform::OpenSerialPort(m_devicePath)) return Attach(std::move(channel));
    SDKLOG_printf("CreateFile(\"%s\") failed. (WinError:0x%X)\n", m_devicePath.c_str(), platform::LastSystemError());
    return kUsbErrors.notOpened;
}
