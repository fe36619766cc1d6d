// The USB devices that are plugged in.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

constexpr const char* kSysfsRoot = "/sys";

/// One function (interface) of a USB device.
struct UsbDevice {
    std::string hardwareId;    ///< "USB\VID_1234&PID_5678&MI_00"
    std::string parentId;      ///< Of the whole device, with its serial number: "USB\VID_1234&PID_5678\A0042"
    std::string friendlyName;  ///< The product's name, and the port of a serial function: "Modem (COM3)"
};

/// In the order of their places on the bus. Nothing when the system has no list of USB devices.
std::optional<std::vector<UsbDevice>> ListUsbDevices(const std::filesystem::path& sysfsRoot);

}  // namespace platform
