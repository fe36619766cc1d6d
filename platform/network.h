// IPv4: addresses, TCP connections and UDP datagrams. On failure errno says why.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/channel.h"
#include "platform/clock.h"
#include "platform/descriptor.h"

namespace platform {

/// In network order, as it is written: {192, 168, 0, 1}.
using Ipv4Address = std::array<uint8_t, 4>;

constexpr Ipv4Address kAnyAddress = {0, 0, 0, 0};
constexpr Ipv4Address kLoopbackAddress = {127, 0, 0, 1};
constexpr Ipv4Address kBroadcastAddress = {255, 255, 255, 255};

struct Endpoint {
    Ipv4Address address = kAnyAddress;
    uint16_t port = 0;
};

std::optional<Ipv4Address> ParseAddress(const std::string& dotted);
std::string AddressText(const Ipv4Address& address);

/// The first address of a host name. The look-up cannot be interrupted, so once `wakeUp` is readable it is given up
/// (ECANCELED) and left to end on a thread of its own, its answer unread: within the resolver's time-outs, which
/// /etc/resolv.conf sets. Unloading the library waits for such a thread.
std::optional<Ipv4Address> ResolveHost(const std::string& name, const Descriptor& wakeUp = Descriptor());

/// Where a search for other devices asks, and at which addresses it can be answered.
struct LocalNetwork {
    std::vector<Ipv4Address> localAddresses;
    Ipv4Address broadcastAddress = kBroadcastAddress;
};

/// The addresses of this machine's running interfaces; the loopback network only when there is no other.
LocalNetwork ReadLocalNetwork();

/// Gives up after `timeout` (ETIMEDOUT), or as soon as `wakeUp` is readable.
std::unique_ptr<Channel> ConnectTcp(const Endpoint& peer, Duration timeout, const Descriptor& wakeUp = Descriptor());

class TcpListener {
public:
    static std::optional<TcpListener> Open(const Endpoint& local);

    /// The next connection, which sends small writes at once; null when none came within `timeout`.
    std::unique_ptr<Channel> Accept(Duration timeout);

private:
    explicit TcpListener(Descriptor socket) : socket_(std::move(socket)) {}

    Descriptor socket_;
};

class UdpSocket {
public:
    static std::optional<UdpSocket> Open();

    bool AllowAddressReuse();
    bool AllowBroadcast();
    bool SetReceiveTimeout(Duration timeout);
    bool Bind(const Endpoint& local);

    bool SendTo(const Endpoint& peer, std::span<const uint8_t> datagram);

    /// The length of the next datagram, cut to the buffer; nothing after a failure or the receive time-out.
    std::optional<size_t> Receive(std::span<uint8_t> buffer);

private:
    explicit UdpSocket(Descriptor socket) : socket_(std::move(socket)) {}

    Descriptor socket_;
};

}  // namespace platform
