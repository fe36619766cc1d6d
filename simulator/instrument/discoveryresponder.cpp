/*
 * Answers discovery requests over UDP on a thread of its own, which receives a datagram, checks it
 * and replies to the endpoint named inside it, until the destructor sets a flag and wakes it. The
 * socket is opened before the thread starts, so a failure to bind is thrown to the constructor's
 * caller. The serial number is fetched afresh for each reply.
 */
#include "simulator/instrument/discoveryresponder.h"

#include <cerrno>
#include <system_error>

namespace sim {
namespace {

platform::UdpSocket OpenSocket(const platform::Ipv4Address& address) {
    std::optional<platform::UdpSocket> socket = platform::UdpSocket::Open();
    if (!socket || !socket->AllowAddressReuse() || !socket->Bind({address, kPort}))
        throw std::system_error(errno, std::generic_category(), "cannot answer discovery");
    return std::move(*socket);
}

bool IsDiscoveryRequest(const Bytes& request) {
    const uint32_t sum = WordAt(request, 0) + WordAt(request, 4) + WordAt(request, 8);
    return request.size() == 16 && TextAt(request, 0, 6) == "ZR5SDK" && WordAt(request, 12) == ~sum;
}

}  // namespace

DiscoveryResponder::DiscoveryResponder(const platform::Ipv4Address& address, std::function<Bytes()> serialNumber)
    : address_(address), serialNumber_(std::move(serialNumber)), socket_(OpenSocket(address)) {
    thread_ = std::thread([this] {
        while (!isStopping_) {
            Bytes datagram(64);
            datagram.resize(socket_.Receive(datagram).value_or(0));
            if (IsDiscoveryRequest(datagram)) Answer(datagram);
        }
    });
}

DiscoveryResponder::~DiscoveryResponder() {
    isStopping_ = true;
    // The flag must be set first; the single zero byte then fails the request check and goes
    // unanswered.
    socket_.SendTo({address_, kPort}, Bytes(1));  // wakes the thread
    thread_.join();
}

void DiscoveryResponder::Answer(const Bytes& request) {
    // High byte first: 0x1F, 0x90 names port 8080. A port of 0 stands for kPort.
    const auto namedPort = static_cast<uint16_t>(request[6] << 8 | request[7]);
    const platform::Endpoint host = {{request[8], request[9], request[10], request[11]},
                                     namedPort != 0 ? namedPort : kPort};
    socket_.SendTo(host,
                   Join({{'Z', 'R', '-', '5'}, serialNumber_(), Bytes(address_.begin(), address_.end()), Bytes(12)}));
}

}  // namespace sim
