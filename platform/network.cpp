#include "platform/network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr Ipv4Address kLoopbackBroadcastAddress = {127, 255, 255, 255};
constexpr int kOn = 1;
constexpr int kStreamSocket = SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC;

sockaddr ToSocketAddress(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    address.sin_addr = std::bit_cast<in_addr>(endpoint.address);
    return std::bit_cast<sockaddr>(address);
}

Ipv4Address AddressOf(const sockaddr& address) {
    return std::bit_cast<Ipv4Address>(std::bit_cast<sockaddr_in>(address).sin_addr);
}

template <typename Value>
bool SetOption(const Descriptor& socket, int level, int option, const Value& value) {
    return setsockopt(socket.Number(), level, option, &value, sizeof value) == 0;
}

bool BindTo(const Descriptor& socket, const Endpoint& local) {
    const sockaddr address = ToSocketAddress(local);
    return bind(socket.Number(), &address, sizeof address) == 0;
}

bool AwaitConnection(const Descriptor& socket, Duration timeout, const Descriptor& wakeUp) {
    int error = ETIMEDOUT;
    socklen_t size = sizeof error;
    if (AwaitReady(socket, Readiness::Writable, timeout, wakeUp))
        getsockopt(socket.Number(), SOL_SOCKET, SO_ERROR, &error, &size);
    errno = error;
    return error == 0;
}

std::optional<Ipv4Address> LookUp(const std::string& name) {
    addrinfo wanted{};
    wanted.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &wanted, &found) != 0) return std::nullopt;
    const Ipv4Address address = AddressOf(*found->ai_addr);
    freeaddrinfo(found);
    return address;
}

/// A look-up on a thread of its own.
struct Lookup {
    std::optional<Ipv4Address> address;  ///< Written before `ended` is raised.
    WakeUp ended;
};

/// The threads of the look-ups. A look-up cannot be interrupted, so one whose caller gave up goes on here, and the
/// library waits for it before it is unloaded: the thread's code goes with the library.
class LookupThreads {
public:
    LookupThreads() = default;
    LookupThreads(const LookupThreads&) = delete;
    LookupThreads& operator=(const LookupThreads&) = delete;
    ~LookupThreads() {
        for (auto& [thread, lookup] : threads_) thread.join();
    }

    /// Null when no thread can be started.
    std::shared_ptr<Lookup> Start(const std::string& name) {
        auto lookup = std::make_shared<Lookup>();
        if (!lookup->ended.Watched()) return nullptr;
        const std::scoped_lock lock(mutex_);
        JoinEnded();
        try {
            threads_.emplace_back(std::thread([name, lookup] {
                                      lookup->address = LookUp(name);
                                      lookup->ended.Raise();
                                  }),
                                  lookup);
        } catch (const std::system_error&) {
            return nullptr;
        }
        return lookup;
    }

private:
    void JoinEnded() {
        std::erase_if(threads_, [](auto& entry) {
            if (!entry.second->ended.IsRaised()) return false;
            entry.first.join();
            return true;
        });
    }

    std::mutex mutex_;  // guards threads_
    std::vector<std::pair<std::thread, std::shared_ptr<Lookup>>> threads_;
};

LookupThreads gLookupThreads;

}  // namespace

std::optional<Ipv4Address> ParseAddress(const std::string& dotted) {
    in_addr address{};
    if (inet_aton(dotted.c_str(), &address) != 0) return std::bit_cast<Ipv4Address>(address);
    errno = EINVAL;
    return std::nullopt;
}

std::string AddressText(const Ipv4Address& address) {
    std::array<char, INET_ADDRSTRLEN> text{};
    return inet_ntop(AF_INET, address.data(), text.data(), text.size());
}

std::optional<Ipv4Address> ResolveHost(const std::string& name, const Descriptor& wakeUp) {
    const std::shared_ptr<Lookup> lookup = gLookupThreads.Start(name);
    if (!lookup) return LookUp(name);
    // The flag, and not only the event, tells that the answer has been written.
    if (AwaitReady(lookup->ended.Watched(), Readiness::Readable, std::nullopt, wakeUp) && lookup->ended.IsRaised())
        return lookup->address;
    errno = ECANCELED;
    return std::nullopt;
}

LocalNetwork ReadLocalNetwork() {
    LocalNetwork network;
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) return network;
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(first, &freeifaddrs);
    for (const ifaddrs* entry = first; entry != nullptr; entry = entry->ifa_next) {
        const bool isIpv4 = entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET;
        const bool leadsOutside = (entry->ifa_flags & (IFF_UP | IFF_LOOPBACK)) == IFF_UP;
        if (isIpv4 && leadsOutside) network.localAddresses.push_back(AddressOf(*entry->ifa_addr));
    }
    // Without a route the general broadcast address cannot be sent to.
    if (network.localAddresses.empty()) return {{kLoopbackAddress}, kLoopbackBroadcastAddress};
    return network;
}

std::unique_ptr<Channel> ConnectTcp(const Endpoint& peer, Duration timeout, const Descriptor& wakeUp) {
    Descriptor stream(socket(AF_INET, kStreamSocket, 0));
    if (!stream) return nullptr;
    const sockaddr address = ToSocketAddress(peer);
    const bool isConnected = connect(stream.Number(), &address, sizeof address) == 0 ||
                             (errno == EINPROGRESS && AwaitConnection(stream, timeout, wakeUp));
    return isConnected ? Channel::Adopt(std::move(stream), Channel::Kind::Socket) : nullptr;
}

std::optional<TcpListener> TcpListener::Open(const Endpoint& local) {
    Descriptor listener(socket(AF_INET, kStreamSocket, 0));
    const bool isListening = listener && SetOption(listener, SOL_SOCKET, SO_REUSEADDR, kOn) &&
                             BindTo(listener, local) && listen(listener.Number(), SOMAXCONN) == 0;
    if (!isListening) return std::nullopt;
    return TcpListener(std::move(listener));
}

std::unique_ptr<Channel> TcpListener::Accept(Duration timeout) {
    if (!AwaitReady(socket_, Readiness::Readable, timeout)) return nullptr;
    Descriptor stream(accept4(socket_.Number(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (stream) SetOption(stream, IPPROTO_TCP, TCP_NODELAY, kOn);
    return Channel::Adopt(std::move(stream), Channel::Kind::Socket);
}

std::optional<UdpSocket> UdpSocket::Open() {
    Descriptor datagrams(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!datagrams) return std::nullopt;
    return UdpSocket(std::move(datagrams));
}

bool UdpSocket::AllowAddressReuse() { return SetOption(socket_, SOL_SOCKET, SO_REUSEADDR, kOn); }

bool UdpSocket::AllowBroadcast() { return SetOption(socket_, SOL_SOCKET, SO_BROADCAST, kOn); }

bool UdpSocket::SetReceiveTimeout(Duration timeout) {
    using namespace std::chrono;
    // To the system a time-out of 0 means none.
    const microseconds wait = std::max(ceil<microseconds>(RealDuration(timeout)), 1us);
    return SetOption(socket_, SOL_SOCKET, SO_RCVTIMEO, timeval{wait / 1s, (wait % 1s).count()});
}

bool UdpSocket::Bind(const Endpoint& local) { return BindTo(socket_, local); }

bool UdpSocket::SendTo(const Endpoint& peer, std::span<const uint8_t> datagram) {
    const sockaddr address = ToSocketAddress(peer);
    return sendto(socket_.Number(), datagram.data(), datagram.size(), MSG_NOSIGNAL, &address, sizeof address) >= 0;
}

std::optional<size_t> UdpSocket::Receive(std::span<uint8_t> buffer) {
    const ssize_t length = recv(socket_.Number(), buffer.data(), buffer.size(), 0);
    if (length < 0) return std::nullopt;
    return static_cast<size_t>(length);
}

}  // namespace platform
