#include "link/fragmentstream.h"

#include <gmock/gmock.h>

#include <future>

#include "platform/serialport.h"
#include "support/fastclock.h"
#include "support/hex.h"

namespace {

using namespace std::chrono_literals;

/// A stream over a pseudo-terminal, whose small buffer cuts every long fragment into many pieces.
struct Line {
    void FromUnit(const Message& bytes) const {
        for (Bytes rest = bytes; !rest.empty();) rest = rest.subspan(terminal.channel->Write(rest, 30s));
    }

    Message ToUnit(size_t size) const {
        Message bytes(size);
        for (size_t count = 0; count < size;) count += terminal.channel->Read(std::span(bytes).subspan(count));
        return bytes;
    }

    platform::PseudoTerminal terminal = platform::OpenPseudoTerminal().value();
    FragmentStream stream{platform::OpenSerialPort(terminal.path), {.errors = kSocketErrors, .maxIdleWrites = 10}};
};

TEST(FragmentStream, CutsAMessageAfterEvery8192Bytes) {
    const std::pair<size_t, std::string> cases[] = {
        {8192, "00000020 AB*8192"},
        {8193, "00010020 AB*8192 00000100 AB"},
        {24575, "00010020 AB*8192 00010020 AB*8192 0000FF1F AB*8191"},
    };
    Line line;
    EXPECT_EQ(line.stream.Send({}), 4011U);
    EXPECT_EQ(line.stream.Send(Message(65536)), 4011U);
    for (const auto& [size, wire] : cases) {
        auto sent = std::async(std::launch::async, &Line::ToUnit, &line, Hex(wire).size());
        EXPECT_EQ(line.stream.Send(Message(size, 0xAB)), kOk);
        EXPECT_EQ(sent.get(), Hex(wire));
    }
}

TEST(FragmentStream, JoinsFragmentsAndNamesWhatIsWrongWithAHeader) {
    std::string tooLong;
    for (int i = 0; i < 7; ++i) tooLong += "01010020 00*8192 ";
    const std::pair<std::string, ErrorCode> cases[] = {
        {"00020100", 4003}, {"00000100", 4004},           {"01000000", 4005},
        {"01000120", 4005}, {tooLong + "01000020", 4008}, {"01010200 0102 01000100 03", kOk},
    };
    Line line;
    Message message;
    for (const auto& [wire, error] : cases) {
        auto unit = std::async(std::launch::async, &Line::FromUnit, &line, Hex(wire));
        EXPECT_EQ(line.stream.Receive(message), error) << wire;
    }
    EXPECT_EQ(message, Hex("010203"));
}

TEST(FragmentStream, AReadThatStallsEndsWhenTheChannelIsClosed) {
    const std::pair<const char*, ErrorCode> cases[] = {{"0100", 4002}, {"01010500 01", 4006}, {"01000500 01", 4007}};
    for (const auto& [wire, error] : cases) {
        Line line;
        Message message;
        // The whole message in front shows that the bytes behind it have been fetched too.
        line.FromUnit(Hex(std::string("01000100 FF ") + wire));
        ASSERT_EQ(line.stream.Receive(message), kOk);
        auto receive = std::async(std::launch::async, [&] { return line.stream.Receive(message); });
        line.stream.Close();
        EXPECT_EQ(receive.get(), error);
    }
}

TEST(FragmentStream, GivesUpOnAUnitThatTakesNothing) {
    const FastClock clock(1000);
    Line line;
    ErrorCode error = kOk;
    while (error == kOk) error = line.stream.Send(Message(8192));
    EXPECT_EQ(error, 4012U);
    EXPECT_EQ(line.stream.Send(Message(8193)), 4013U);
}

}  // namespace
