// Answers the hosts that look for instruments on the network.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "platform/network.h"
#include "simulator/instrument/wire.h"

namespace sim {

class DiscoveryResponder {
public:
    /// Hears what is sent to `address`, not what is broadcast. Throws std::system_error when its port is taken.
    DiscoveryResponder(const platform::Ipv4Address& address, std::function<Bytes()> serialNumber);
    ~DiscoveryResponder();

private:
    void Answer(const Bytes& request);

    platform::Ipv4Address address_;
    std::function<Bytes()> serialNumber_;
    platform::UdpSocket socket_;
    std::atomic<bool> isStopping_ = false;
    std::thread thread_;
};

}  // namespace sim
