#include "link/discovery.h"

#include <algorithm>
#include <array>

#include "diagnostics/format.h"
#include "diagnostics/sdklog.h"
#include "link/icommunication.h"
#include "platform/process.h"
#include "protocol/bytes.h"

namespace {

// Build settings: they belong to the instrument's maker.
constexpr std::string_view kHardwareId = "USB\\VID_" ZR5_USB_VENDOR_ID "&PID_" ZR5_USB_PRODUCT_ID;
constexpr std::array<std::string_view, 2> kParentCodes = {ZR5_USB_PARENT_CODE_1, ZR5_USB_PARENT_CODE_2};

constexpr int kHighestComPort = 999;

constexpr std::string_view kRequestMark = "ZR5SDK";
constexpr size_t kAnswerSize = 24;
constexpr size_t kAnswerIdentifierOffset = 4;
constexpr size_t kMaxDatagramSize = 1024;
constexpr std::chrono::milliseconds kAnswerTimeout{5};

struct PortRange {
    uint16_t first;
    uint16_t last;
};

/// Where the answers are awaited: at the instrument's own port, and then at one that the request names.
constexpr std::array<PortRange, 2> kAnswerPorts = {{{kInstrumentPort, kInstrumentPort}, {50000, 50099}}};

constexpr uint8_t kFirstMulticastOctet = 224;  // 224/4 multicast, then 240/4 reserved up to the broadcast address

/// Whether a single host can be reached at the address, which "this network" (0/8) and groups cannot.
bool IsHostAddress(const platform::Ipv4Address& address) {
    return address[0] != 0 && address[0] < kFirstMulticastOctet;
}

DeviceListEntry MakeEntry(ZR5_DeviceKind kind, std::string_view address, std::string_view identifier) {
    DeviceListEntry entry{};
    entry.kind = kind;
    SetText(entry.address, address);
    SetText(entry.identifier, identifier);
    return entry;
}

class DeviceList {
public:
    explicit DeviceList(std::span<DeviceListEntry> entries) : m_entries(entries) {
        std::fill(entries.begin(), entries.end(), DeviceListEntry{});
    }

    uint32_t Count() const { return m_count; }
    bool IsFull() const { return m_count == m_entries.size(); }

    void AddOnce(const DeviceListEntry& entry) {
        const auto isSame = [&entry](const DeviceListEntry& listed) {
            return listed.kind == entry.kind && TextOf(listed.address) == TextOf(entry.address) &&
                   TextOf(listed.identifier) == TextOf(entry.identifier);
        };
        if (!IsFull() && std::none_of(m_entries.begin(), m_entries.begin() + m_count, isSame))
            m_entries[m_count++] = entry;
    }

private:
    std::span<DeviceListEntry> m_entries;
    uint32_t m_count = 0;
};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::optional<std::string> UsbIdentifier(const std::string& parentId) {
    for (const std::string_view code : kParentCodes) {
        const std::string prefix = std::string(kHardwareId) + '\\' + std::string(code);
        if (Contains(parentId, prefix)) return parentId.substr(parentId.rfind(prefix.back()) + 1);
    }
    return std::nullopt;
}

/// From the highest number down, since "COM12" also holds "COM1".
std::optional<std::string> ComPortIn(const std::string& friendlyName) {
    for (int number = kHighestComPort; number >= 1; --number) {
        if (std::string port = Format("COM%d", number); Contains(friendlyName, port)) return port;
    }
    return std::nullopt;
}

ErrorCode SearchUsb(const std::filesystem::path& sysfsRoot, DeviceList& list) {
    const auto devices = platform::ListUsbDevices(sysfsRoot);
    if (!devices) return kErrNoUsbDeviceList;
    for (const platform::UsbDevice& device : *devices) {
        if (!Contains(device.hardwareId, kHardwareId)) continue;
        const std::optional<std::string> identifier = UsbIdentifier(device.parentId);
        const std::optional<std::string> port = ComPortIn(device.friendlyName);
        if (identifier && port) list.AddOnce(MakeEntry(ZR5_DEVICE_USB, *port, *identifier));
    }
    return kOk;
}

/// The instrument's own port is named as 0. Port and address are in network order, the check word is not.
Message DiscoveryRequest(const platform::Endpoint& answerTo) {
    const uint16_t port = answerTo.port == kInstrumentPort ? 0 : answerTo.port;
    Message request = Pack(kRequestMark, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port), answerTo.address);
    uint32_t sum = 0;
    for (ByteReader words(request); words.Remaining() > 0;) sum += words.Next<uint32_t>();
    Append(request, ~sum);
    return request;
}

void CollectAnswers(platform::UdpSocket& receiver, DeviceList& list) {
    std::array<uint8_t, kMaxDatagramSize> datagram{};
    while (!list.IsFull()) {
        const std::optional<size_t> length = receiver.Receive(datagram);
        if (!length) return;
        if (const auto entry = ReadDiscoveryAnswer(std::span(datagram).first(*length))) list.AddOnce(*entry);
    }
}

std::optional<uint16_t> BindFirstFree(platform::UdpSocket& receiver, PortRange ports) {
    for (uint16_t port = ports.first; port <= ports.last; ++port) {
        if (receiver.Bind({platform::kAnyAddress, port})) return port;
    }
    return std::nullopt;
}

ErrorCode SocketFailure(ErrorCode error) {
    SDKLOG_printf("WSA Error %d\n", platform::LastSystemError());
    return error;
}

ErrorCode SearchNetwork(const platform::LocalNetwork& network, PortRange answerPorts, DeviceList& list) {
    auto receiver = platform::UdpSocket::Open();
    auto sender = platform::UdpSocket::Open();
    if (!receiver || !sender) return SocketFailure(kErrNoUdpSocket);
    if (network.localAddresses.empty()) return SocketFailure(kErrNoLocalAddress);
    if (!receiver->AllowAddressReuse()) return SocketFailure(kErrAddressReuseRefused);
    if (!receiver->SetReceiveTimeout(kAnswerTimeout)) return SocketFailure(kErrReceiveTimeoutRefused);
    const std::optional<uint16_t> port = BindFirstFree(*receiver, answerPorts);
    if (!port) return SocketFailure(kErrReceiverNotBound);
    if (!sender->AllowBroadcast()) return SocketFailure(kErrBroadcastRefused);

    for (const platform::Ipv4Address& local : network.localAddresses) {
        sender->SendTo({network.broadcastAddress, kInstrumentPort}, DiscoveryRequest({local, *port}));
        CollectAnswers(*receiver, list);
    }
    return kOk;
}

}  // namespace

std::optional<DeviceListEntry> ReadDiscoveryAnswer(Bytes datagram) {
    if (datagram.size() != kAnswerSize) return std::nullopt;
    std::array<uint8_t, 4> serial{};
    platform::Ipv4Address address{};
    ByteReader(datagram).Skip(kAnswerIdentifierOffset).Unpack(serial, address);
    if (!IsHostAddress(address)) return std::nullopt;
    return MakeEntry(ZR5_DEVICE_NETWORK, platform::AddressText(address),
                     Format("%02x%02x%02x%02x", serial[0], serial[1], serial[2], serial[3]));
}

Discovered DiscoverDevices(std::span<DeviceListEntry> entries, const DiscoveryScope& scope) {
    DeviceList list(entries);
    ErrorCode error = SearchUsb(scope.sysfsRoot, list);
    for (const PortRange& ports : kAnswerPorts) {
        if (!list.IsFull()) error = SearchNetwork(scope.network, ports, list);
    }
    return {error, list.Count()};
}
