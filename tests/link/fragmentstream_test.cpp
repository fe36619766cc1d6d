/*
 * Checks how FragmentStream cuts messages into fragments and joins them again, over a
 * pseudo-terminal whose far end the test plays as the unit. Each test runs with the error numbers
 * of both transports. A fragment has a four-byte header: direction (00 to the unit, 01 from it),
 * 01 if more follow, and the length, low byte first. Long transfers need the far end to run in a
 * second thread, or both sides would wait on a full buffer.
 */
#include "link/fragmentstream.h"

#include <gmock/gmock.h>

#include <future>

#include "platform/serialport.h"
#include "support/fastclock.h"
#include "support/hex.h"

namespace {

using namespace std::chrono_literals;

/// The numbers of each transport's failures, written out by hand.
struct Numbers {
    TransportTraits traits;
    ErrorCode header, more, direction, length, tooLong, fragment, lastFragment, badLength, lastNotSent, fullNotSent;
};

const Numbers kSocket = {{kSocketErrors, 10}, 4002, 4003, 4004, 4005, 4008, 4006, 4007, 4011, 4012, 4013};
const Numbers kUsb = {{kUsbErrors, 100}, 3003, 3004, 3005, 3006, 3011, 3008, 3010, 3013, 3016, 3014};

/// A stream over a pseudo-terminal, whose small buffer cuts every long fragment into many pieces.
struct Line {
    void FromUnit(const Message& bytes) const {
        // A write may take just part of the bytes, so the rest is offered again until none is
        // left.
        for (Bytes rest = bytes; !rest.empty();) rest = rest.subspan(terminal.channel->Write(rest, 30s));
    }

    // Blocks until exactly `size` bytes have come, so a caller that asks for too many hangs.
    Message ToUnit(size_t size) const {
        Message bytes(size);
        for (size_t count = 0; count < size;) count += terminal.channel->Read(std::span(bytes).subspan(count));
        return bytes;
    }

    explicit Line(const TransportTraits& traits = kSocket.traits)
        : stream(platform::OpenSerialPort(terminal.path), traits) {}

    // Must stay in front of the stream, whose constructor opens the path of this terminal. value()
    // throws if no terminal can be had.
    platform::PseudoTerminal terminal = platform::OpenPseudoTerminal().value();
    FragmentStream stream;
};

class EitherTransport : public testing::TestWithParam<Numbers> {};

INSTANTIATE_TEST_SUITE_P(FragmentStream, EitherTransport, testing::Values(kSocket, kUsb),
                         [](const auto& numbers) { return numbers.param.header == kSocket.header ? "Tcp" : "Usb"; });

// The length 0020 is 0x2000 = 8192. 24575 bytes make two full fragments and one of 8191, 0x1FFF.
// An empty message and one of 65536 bytes are refused.
TEST_P(EitherTransport, CutsAMessageAfterEvery8192Bytes) {
    const std::pair<size_t, std::string> cases[] = {
        {8192, "00000020 AB*8192"},
        {8193, "00010020 AB*8192 00000100 AB"},
        {24575, "00010020 AB*8192 00010020 AB*8192 0000FF1F AB*8191"},
    };
    Line line(GetParam().traits);
    EXPECT_EQ(line.stream.Send({}), GetParam().badLength);
    EXPECT_EQ(line.stream.Send(Message(65536)), GetParam().badLength);
    for (const auto& [size, wire] : cases) {
        auto sent = std::async(std::launch::async, &Line::ToUnit, &line, Hex(wire).size());
        EXPECT_EQ(line.stream.Send(Message(size, 0xAB)), kOk);
        EXPECT_EQ(sent.get(), Hex(wire));
    }
}

TEST_P(EitherTransport, JoinsFragmentsAndNamesWhatIsWrongWithAHeader) {
    const Numbers& numbers = GetParam();
    std::string tooLong;
    // Seven full fragments hold 57344 bytes; the header of an eighth would make it 65536. That
    // header alone brings the error, so no data follows it.
    for (int i = 0; i < 7; ++i) tooLong += "01010020 00*8192 ";
    const std::pair<std::string, ErrorCode> cases[] = {
        {"00020100", numbers.more},   {"00000100", numbers.direction},         {"01000000", numbers.length},
        {"01000120", numbers.length}, {tooLong + "01000020", numbers.tooLong}, {"01010200 0102 01000100 03", kOk},
    };
    // One stream serves all cases, so each failure must leave nothing unread that would spoil the
    // next.
    Line line(numbers.traits);
    Message message;
    for (const auto& [wire, error] : cases) {
        auto unit = std::async(std::launch::async, &Line::FromUnit, &line, Hex(wire));
        EXPECT_EQ(line.stream.Receive(message), error) << wire;
    }
    EXPECT_EQ(message, Hex("010203"));
}

// The unit stops inside a header, or after one of five promised bytes, in a middle or a last
// fragment. Each place has its own error.
TEST_P(EitherTransport, AReadThatStallsEndsWhenTheChannelIsClosed) {
    const Numbers& numbers = GetParam();
    const std::pair<const char*, ErrorCode> cases[] = {
        {"0100", numbers.header}, {"01010500 01", numbers.fragment}, {"01000500 01", numbers.lastFragment}};
    for (const auto& [wire, error] : cases) {
        // A new line for each case, since the stream gets closed.
        Line line(numbers.traits);
        Message message;
        // The whole message in front shows that the bytes behind it have been fetched too.
        line.FromUnit(Hex(std::string("01000100 FF ") + wire));
        ASSERT_EQ(line.stream.Receive(message), kOk);
        auto receive = std::async(std::launch::async, [&] { return line.stream.Receive(message); });
        line.stream.Close();
        EXPECT_EQ(receive.get(), error);
    }
}

TEST_P(EitherTransport, GivesUpOnAUnitThatTakesNothing) {
    // Set up before the stream so that its time-outs run on this clock.
    const FastClock clock(1000);
    Line line(GetParam().traits);
    ErrorCode error = kOk;
    while (error == kOk) error = line.stream.Send(Message(8192));
    // Single-fragment messages are sent until the buffer is full and one fails. The longer message
    // then fails at its first, full fragment, which has another number.
    EXPECT_EQ(error, GetParam().lastNotSent);
    EXPECT_EQ(line.stream.Send(Message(8193)), GetParam().fullNotSent);
}

}  // namespace
