#include "platform/serialport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>

#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

constexpr int kOpenMode = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
constexpr std::string_view kPortPrefix = "COM";
constexpr std::string_view kDevicePrefix = "ttyACM";

/// n when `name` is `prefix` followed by the number n and nothing else.
std::optional<int> NumberAfter(std::string_view prefix, std::string_view name) {
    if (!name.starts_with(prefix)) return std::nullopt;
    uint16_t number = 0;
    const char* end = name.data() + name.size();
    const auto parsed = std::from_chars(name.data() + prefix.size(), end, number);
    if (parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
    return number;
}

/// Fails for anything but a terminal, so that a mistyped path is never written to.
bool SetRawMode(const Descriptor& terminal) {
    termios settings{};
    if (tcgetattr(terminal.Number(), &settings) != 0) return false;
    cfmakeraw(&settings);
    settings.c_iflag &= ~IXOFF;
    settings.c_cflag |= CLOCAL | CREAD;
    return tcsetattr(terminal.Number(), TCSANOW, &settings) == 0;
}

}  // namespace

std::string SerialDevicePath(const std::string& portName) {
    if (portName.starts_with('/')) return portName;
    const std::optional<int> port = NumberAfter(kPortPrefix, portName);
    return "/dev/" + (port > 0 ? std::string(kDevicePrefix) + std::to_string(*port - 1) : portName);
}

std::optional<std::string> SerialPortName(const std::string& deviceName) {
    const std::optional<int> device = NumberAfter(kDevicePrefix, deviceName);
    if (!device) return std::nullopt;
    return std::string(kPortPrefix) + std::to_string(*device + 1);
}

std::unique_ptr<Channel> OpenSerialPort(const std::string& path) {
    Descriptor port(open(path.c_str(), kOpenMode));
    if (!port || flock(port.Number(), LOCK_EX | LOCK_NB) != 0 || !SetRawMode(port)) return nullptr;
    return Channel::Adopt(std::move(port), Channel::Kind::Terminal);
}

std::optional<PseudoTerminal> OpenPseudoTerminal() {
    Descriptor farEnd(posix_openpt(kOpenMode));
    std::array<char, PATH_MAX> path{};
    if (!farEnd || grantpt(farEnd.Number()) != 0 || unlockpt(farEnd.Number()) != 0 ||
        ptsname_r(farEnd.Number(), path.data(), path.size()) != 0)
        return std::nullopt;

    Descriptor holder(open(path.data(), kOpenMode));
    if (!holder || !SetRawMode(holder)) return std::nullopt;
    std::unique_ptr<Channel> channel = Channel::Adopt(std::move(farEnd), Channel::Kind::Terminal);
    if (!channel) return std::nullopt;
    return PseudoTerminal{std::move(channel), path.data(), std::move(holder)};
}

}  // namespace platform
