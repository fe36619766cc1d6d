#include "platform/usbdevices.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/serialport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

/// Sorted. A device may be unplugged meanwhile, so nothing here throws.
std::optional<std::vector<std::string>> EntryNames(const fs::path& directory) {
    std::error_code error;
    fs::directory_iterator entry(directory, error);
    if (error) return std::nullopt;
    std::vector<std::string> names;
    for (; !error && entry != fs::directory_iterator(); entry.increment(error))
        names.push_back(entry->path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Attribute(const fs::path& directory, const char* name) {
    std::ifstream file(directory / name);
    std::string value;
    std::getline(file, value);
    return value;
}

std::string HexAttribute(const fs::path& directory, const char* name) {
    std::string digits = Attribute(directory, name);
    for (char& digit : digits) digit = static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
    return digits;
}

std::string PortSuffix(const fs::path& function) {
    for (const std::string& terminal : EntryNames(function / "tty").value_or(std::vector<std::string>())) {
        if (const auto port = SerialPortName(terminal)) return " (" + *port + ")";
    }
    return {};
}

UsbDevice Describe(const fs::path& function, const fs::path& device) {
    const std::string id = "USB\\VID_" + HexAttribute(device, "idVendor") + "&PID_" + HexAttribute(device, "idProduct");
    return {.hardwareId = id + "&MI_" + HexAttribute(function, "bInterfaceNumber"),
            .parentId = id + "\\" + Attribute(device, "serial"),
            .friendlyName = Attribute(device, "product") + PortSuffix(function)};
}

}  // namespace

std::optional<std::vector<UsbDevice>> ListUsbDevices(const fs::path& sysfsRoot) {
    const fs::path bus = sysfsRoot / "bus/usb/devices";
    const auto names = EntryNames(bus);
    if (!names) return std::nullopt;

    std::vector<UsbDevice> devices;
    for (const std::string& name : *names) {
        // The functions of the device "1-4" are listed beside it as "1-4:1.0", "1-4:1.1" and so on.
        const size_t colon = name.find(':');
        if (colon != std::string::npos) devices.push_back(Describe(bus / name, bus / name.substr(0, colon)));
    }
    return devices;
}

}  // namespace platform
