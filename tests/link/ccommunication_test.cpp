/*
 * Runs the socket and USB transports against a simulated instrument. Replies that nobody waited
 * for must not reach a later command, and a transport once closed must refuse to open.
 */
#include <gmock/gmock.h>

#include "link/ccommunicationsocket.h"
#include "link/ccommunicationusb.h"
#include "simulator/instrument/instrument.h"

namespace {

using namespace std::chrono_literals;

TEST(Exchange, ThatIsNotWaitedForLeavesItsReplyToNobody) {
    sim::Instrument instrument;
    CBuffer buffer;
    CCommunicationSocket transport(instrument.ServeTcp(), buffer);
    ASSERT_EQ(transport.Open(), kOk);
    transport.EndConnecting();  // so that the time-out below does not give up on the unit

    CBaseCommand_0x0007 refused(LockMode::ErrorTest);
    // Two requests leave their replies unclaimed: this one does not wait, and the next gives up
    // after 0 ms.
    EXPECT_EQ(transport.SendCommand(refused, Await::Nothing), kOk);
    EXPECT_EQ(transport.SendCommand(refused, Await::Reply, 0ms), 4101U);
    EXPECT_FALSE(refused.HasReply());

    // Has the same command code as the refused ones, so a stray refusal taken for its reply would
    // show up as a wrong result.
    CBaseCommand_0x0007 lock(LockMode::Lock);
    ASSERT_EQ(transport.SendCommand(lock), kOk);
    EXPECT_EQ(lock.GetResult(), kOk);
}

TEST(Transport, ThatIsClosedIsNeverOpened) {
    for (const bool isSerial : {false, true}) {
        sim::Instrument instrument;
        CBuffer buffer;
        std::unique_ptr<ICommunication> transport;
        if (isSerial)
            transport = std::make_unique<CCommunicationUSB>(instrument.ServeTerminal(), buffer);
        else
            transport = std::make_unique<CCommunicationSocket>(instrument.ServeTcp(), buffer);
        transport->Close();
        // Each transport reports the failure in its own range of codes.
        EXPECT_EQ(transport->Open(), isSerial ? 3001U : 4001U);
        EXPECT_FALSE(transport->IsOpen());
    }
}

}  // namespace
