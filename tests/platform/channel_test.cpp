/*
 * Runs the platform layer's channels and look-ups against peers on the same host, such as a pseudo
 * terminal or a loopback listener. Calls that block run in a std::async task while the test thread
 * closes the channel or raises a wake-up, and the future shows how they ended. A read or write
 * that ends this way reports 0 bytes, a connection nullptr and a look-up nullopt.
 */
#include "platform/channel.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <future>
#include <numeric>

#include "platform/network.h"
#include "platform/process.h"
#include "platform/serialport.h"
#include "platform/wakeup.h"
#include "support/eventually.h"
#include "support/stalledport.h"

namespace {

using namespace std::chrono_literals;

TEST(SerialPort, IsNamedByItsNumberOrItsPath) {
    // COM numbers count from one and devices from zero, so COM12 is ttyACM11; a bare name only
    // gains "/dev/".
    EXPECT_EQ(platform::SerialDevicePath("COM1"), "/dev/ttyACM0");
    EXPECT_EQ(platform::SerialDevicePath("COM12"), "/dev/ttyACM11");
    EXPECT_EQ(platform::SerialDevicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(platform::SerialDevicePath("/dev/serial/by-id/a-long-name"), "/dev/serial/by-id/a-long-name");
}

TEST(SerialPort, PassesEveryByteUnchangedAndHasOneUser) {
    const auto terminal = platform::OpenPseudoTerminal();
    ASSERT_TRUE(terminal);
    const auto port = platform::OpenSerialPort(terminal->path);
    ASSERT_TRUE(port);
    EXPECT_FALSE(platform::OpenSerialPort(terminal->path));

    std::array<uint8_t, 256> sent{};
    std::array<uint8_t, 256> received{};
    // All 256 values include control codes such as 0x03 and 0x11, which a terminal outside raw
    // mode would act on.
    std::iota(sent.begin(), sent.end(), 0);
    ASSERT_EQ(terminal->channel->Write(sent, 30s), sent.size());
    // One read may return only part of what was sent, so each call fills the remainder.
    for (size_t count = 0; count < received.size();) count += port->Read(std::span(received).subspan(count));
    EXPECT_EQ(received, sent);
}

TEST(Channel, ClosingWakesABlockedRead) {
    const auto terminal = platform::OpenPseudoTerminal();
    ASSERT_TRUE(terminal);
    std::array<uint8_t, 1> byte{};
    auto read = std::async(std::launch::async, [&] { return terminal->channel->Read(byte); });
    EXPECT_EQ(read.wait_for(10ms), std::future_status::timeout);
    terminal->channel->Close();
    EXPECT_EQ(read.get(), 0U);
}

TEST(Channel, WritingToAPeerThatHasGoneFailsWithoutASignal) {
    const uint32_t process = platform::ProcessId();
    // The low 16 bits of the process id pick the loopback address, which keeps parallel test runs
    // apart on one port: process 4660 (0x1234) uses 127.18.52.9.
    const platform::Endpoint endpoint = {{127, static_cast<uint8_t>(process >> 8), static_cast<uint8_t>(process), 9},
                                         4915};
    auto listener = platform::TcpListener::Open(endpoint);
    ASSERT_TRUE(listener);
    const auto channel = platform::ConnectTcp(endpoint, 30s);
    ASSERT_TRUE(channel);
    // The accepted channel is not kept, so the peer is gone once this statement ends.
    ASSERT_TRUE(listener->Accept(30s));

    const std::array<uint8_t, 1> byte{};
    // TCP may still buffer a first write after the peer has closed, so the failure can take
    // several attempts to show.
    EXPECT_TRUE(Eventually([&] { return channel->Write(byte, 30s) == 0; }));
    EXPECT_EQ(channel->Write(byte, 30s), 0U);
}

TEST(Network, ResolvesTheLocalHostUnlessTheLookUpIsGivenUp) {
    EXPECT_EQ(platform::ResolveHost("localhost"), platform::kLoopbackAddress);
    platform::WakeUp giveUp;
    EXPECT_EQ(platform::ResolveHost("localhost", giveUp.Watched()), platform::kLoopbackAddress);
    giveUp.Raise();
    for (int lookup = 0; lookup < 3; ++lookup) {
        // Cleared on each pass, so that ECANCELED must come from this look-up; the repeats show
        // that a raised wake-up stays raised.
        errno = 0;
        EXPECT_EQ(platform::ResolveHost("localhost", giveUp.Watched()), std::nullopt);
        EXPECT_EQ(errno, ECANCELED);
    }
}

TEST(Network, AConnectionThatNothingAnswersIsGivenUpOnAWakeUp) {
    constexpr uint16_t kPort = 4916;
    const StalledPort unit(kPort);
    const auto address = platform::ParseAddress(unit.Address());
    ASSERT_TRUE(address);
    platform::WakeUp giveUp;
    auto connecting = std::async(std::launch::async, [&] {
        return platform::ConnectTcp({*address, kPort}, 1h, giveUp.Watched());
    });
    // Raising only once the dial is under way tests the wait itself, and the limit of 1h cannot be
    // what ends it within 30s.
    ASSERT_TRUE(Eventually([&] { return unit.IsBeingDialled(); }));
    giveUp.Raise();
    ASSERT_EQ(connecting.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(connecting.get(), nullptr);
}

}  // namespace
