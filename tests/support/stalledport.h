// A unit on the network that takes the connection but never answers it: a listener at a loopback address whose one
// place in the queue is taken and which accepts nothing, so that the system drops the greeting of every other
// connection and the caller's connect waits for an answer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

class StalledPort {
public:
    explicit StalledPort(uint16_t port) {
        const uint32_t process = static_cast<uint32_t>(getpid());
        for (int last = 254; last > 0 && listener_ < 0; --last) {
            const std::array<uint8_t, 4> octets = {127, static_cast<uint8_t>(1 + process / 256 % 254),
                                                   static_cast<uint8_t>(process), static_cast<uint8_t>(last)};
            address_ = {.sin_family = AF_INET,
                        .sin_port = htons(port),
                        .sin_addr = std::bit_cast<in_addr>(octets),
                        .sin_zero = {}};
            listener_ = Listen();
        }
        if (listener_ < 0) throw std::runtime_error("no loopback address to listen at");
        TakeTheQueuesPlace();
    }
    StalledPort(const StalledPort&) = delete;
    StalledPort& operator=(const StalledPort&) = delete;
    ~StalledPort() {
        close(filler_);
        close(listener_);
    }

    std::string Address() const {
        std::array<char, INET_ADDRSTRLEN> text{};
        return inet_ntop(AF_INET, &address_.sin_addr, text.data(), text.size());
    }

    /// Whether a connection to it has sent its greeting and waits for an answer.
    bool IsBeingDialled() const {
        constexpr const char* kAwaitingAnswer = "02";  // SYN_SENT
        std::array<char, 16> remote{};
        std::snprintf(remote.data(), remote.size(), "%08X:%04X", address_.sin_addr.s_addr, ntohs(address_.sin_port));
        std::ifstream table("/proc/net/tcp");
        for (std::string line; std::getline(table, line);) {
            std::istringstream fields(line);
            std::string slot, local, peer, state;
            fields >> slot >> local >> peer >> state;
            if (peer == remote.data() && state == kAwaitingAnswer) return true;
        }
        return false;
    }

private:
    int Listen() const {
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const auto* address = reinterpret_cast<const sockaddr*>(&address_);
        if (bind(listener, address, sizeof address_) == 0 && listen(listener, 0) == 0) return listener;
        close(listener);
        return -1;
    }

    /// With a backlog of 0 the queue has room for one connection. Once it stands, the next greeting is dropped.
    void TakeTheQueuesPlace() {
        filler_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const bool isBegun = connect(filler_, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) == 0 ||
                             errno == EINPROGRESS;
        if (!isBegun) throw std::runtime_error("cannot take the queue's place");
        // Where the system keeps no cookies for a full queue even this one waits, and every later one as well.
        pollfd connected = {filler_, POLLOUT, 0};
        constexpr int kPatience = 10'000;  // ms
        poll(&connected, 1, kPatience);
    }

    sockaddr_in address_{};
    int listener_ = -1;
    int filler_ = -1;
};
