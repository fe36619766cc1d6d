// Serial ports, and pseudo-terminals that stand in for them. On failure errno says why.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/channel.h"
#include "platform/descriptor.h"

namespace platform {

/// The device behind a port name. "COMn" is the n-th CDC-ACM port, so COM1 is /dev/ttyACM0; a name that starts with
/// "/" is the path itself, and any other names a device in /dev.
std::string SerialDevicePath(const std::string& portName);

/// The port name of a CDC-ACM device: "COM1" for "ttyACM0".
std::optional<std::string> SerialPortName(const std::string& deviceName);

/// Opens a terminal device in raw mode, for this channel alone.
std::unique_ptr<Channel> OpenSerialPort(const std::string& path);

/// The far end of a made-up serial port.
struct PseudoTerminal {
    std::unique_ptr<Channel> channel;
    std::string path;   ///< What OpenSerialPort takes.
    Descriptor holder;  ///< Keeps the channel open while nobody has the port open.
};

std::optional<PseudoTerminal> OpenPseudoTerminal();

}  // namespace platform
