// Connecting, keeping the link alive, and staying in step with a unit that answers late or not at all.

#include <future>

#include "rig.h"
#include "support/scratchdirectory.h"
#include "support/stalledport.h"

namespace {

using namespace std::chrono_literals;
using Kind = sim::ReplyFault::Kind;

/// What a Connect gives on each kind of transport when the channel is not opened, and when no reply comes.
const struct {
    ZR5_DeviceKind kind;
    // Also what Connect gives when it is cut before it begins to open, provided that the cut is
    // heeded.
    ErrorCode notOpened;
    // Also the number for an exchange that is given up from outside, so it does not prove that a
    // whole time-out has passed.
    ErrorCode timedOut;
} kTransports[] = {{ZR5_DEVICE_NETWORK, 4001, 4101}, {ZR5_DEVICE_USB, 3001, 3101}};

TEST(Connection, ThatFailsLeavesTheCoreUnconnected) {
    struct Case {
        // A plain number instead of ZR5_DeviceKind, so that a case can pass 2, which is no kind of
        // transport and gives 2001 whatever the address is.
        uint32_t kind;
        const char* address;
        ErrorCode error;
    };
    // One core goes through all the cases, so a failed attempt must also leave it fit for the
    // next. The 2003 from Disconnect shows that there was nothing to disconnect.
    CQuillmarCore core;
    for (const Case& attempt : {Case{2, "COM1", 2001},
                                {0, "", 2002},
                                {0, "127.0.0.254", 4001},
                                {0, "127.0.0.1.1", 4001},
                                {1, "COM999", 3001},
                                {1, "/dev/null", 3001}}) {
        EXPECT_EQ(core.Connect(attempt.kind, attempt.address, LifePolling::On), attempt.error) << attempt.address;
        EXPECT_EQ(core.Disconnect(), 2003U);
    }
}

TEST(Connection, ASecondOneReplacesTheFirst) {
    // Neither the unit nor its port would take a second host beside the first.
    for (const ZR5_DeviceKind kind : {ZR5_DEVICE_NETWORK, ZR5_DEVICE_USB}) {
        Rig rig(kind);
        // The rig is already connected, and to this same address. The core has to let go of the
        // first link before it opens the second, or the unit would turn the second away; the lock
        // command then shows that the new link carries exchanges.
        ASSERT_EQ(rig.core.Connect(kind, rig.address, LifePolling::On), kOk);
        EXPECT_EQ(rig.core.LockDevice(LockMode::Lock), kOk);
    }
}

TEST(Connection, ACutLinkIsNoticedByTheKeepAlive) {
    for (const ZR5_DeviceKind kind : {ZR5_DEVICE_NETWORK, ZR5_DEVICE_USB}) {
        Rig rig(kind);
        rig.core.SetLifePolling(LifePolling::On);
        // Waits for the first question of the keep-alive, so that the cut below strikes while it
        // is really running.
        ASSERT_TRUE(Eventually([&] { return !rig.instrument.TakeRequests().empty(); }));
        EXPECT_TRUE(rig.core.IsAlive());

        rig.instrument.Strike(sim::Fault::CutLink);
        ASSERT_TRUE(Eventually([&] { return !rig.core.IsAlive(); }));
        EXPECT_FALSE(rig.core.IsChannelOpen());
        // From here no further exchange is possible, and a command fails with a number for the
        // lost link instead of a time-out: 3016 on USB, 4012 on the network.
        EXPECT_EQ(rig.core.GoHomeSensor(), kind == ZR5_DEVICE_USB ? 3016U : 4012U);
        // The limit of a day is there to be ignored: the poll must end because the link is gone.
        // If it went on to its limit, the test would hang.
        EXPECT_EQ(rig.core.PollingStatus(Mecha::Homing, MechaWait::Until, 24h), 2064U);

        const platform::TimePoint start = platform::Now();
        // Still kOk, not 2003: a connection whose link was lost remains one that has to be ended.
        EXPECT_EQ(rig.core.Disconnect(), kOk);
        EXPECT_LT(platform::Now() - start, 10s) << "a third of a reply's time-out";
    }
}

TEST(Connection, ASilentUnitIsNoticedByTheKeepAlive) {
    Rig rig;
    // One answered exchange first, so that the silence afterwards is a change in a working unit.
    ASSERT_EQ(rig.core.LockDevice(LockMode::Lock), kOk);
    rig.instrument.Strike(sim::Fault::Silence);
    rig.core.SetLifePolling(LifePolling::On);
    // The keep-alive needs a reply's time-out to notice the silence, so the rig's clock is hurried
    // while the test waits for it.
    EXPECT_TRUE(rig.clock.InAHurry([&] { return Eventually([&] { return !rig.core.IsAlive(); }); }));
    // This is the difference from a cut link: the unit no longer counts as alive, yet the channel
    // stays open.
    EXPECT_TRUE(rig.core.IsChannelOpen());
}

TEST(Connection, DisconnectingFromASilentUnitDoesNotWaitForTheKeepAlive) {
    Rig rig;
    rig.instrument.Strike(sim::Fault::Silence);
    rig.core.SetLifePolling(LifePolling::On);
    // Once the question has reached the silent unit, the keep-alive is waiting for a reply that
    // will not come. Without this wait, Disconnect might get in before the question and prove
    // nothing. The clock is not hurried here, so any waiting would show in the time measured
    // below.
    ASSERT_TRUE(Eventually([&] { return !rig.instrument.TakeRequests().empty(); }));

    const platform::TimePoint start = platform::Now();
    EXPECT_EQ(rig.core.Disconnect(), kOk);
    EXPECT_LT(platform::Now() - start, 10s) << "a third of a reply's time-out";
}

// A unit that takes the connection, and then answers nothing that is asked while connecting.
TEST(Connection, ToASilentUnitGivesUpAfterOneTimeOut) {
    RigClock clock;
    sim::Instrument instrument({.keepsRequests = true});
    const std::string address = instrument.ServeTcp();
    // A thousand times is far more than will be asked, so these commands stay unanswered to the
    // end of the test. LockDevice sends 0x0007, which is not among them, and can therefore succeed
    // in the last line.
    for (const uint32_t command : {0x0000, 0x0001, 0x0003, 0x0216})
        instrument.Plan({.command = command, .kind = Kind::Missing, .times = 1000});
    CQuillmarCore core;
    // Every question is left unanswered, so each one that has reached the unit since the last look waited for a
    // time-out. The keep-alive asks one of its own as soon as the link is open.
    const auto isOneTimeOut = [&](const std::function<ErrorCode()>& exchanges) {
        const ErrorCode error = clock.InAHurry(exchanges);
        // Counting also empties the list, so the next look starts from zero. More than one
        // question here would mean that the caller had sat through several time-outs in a row.
        const size_t unanswered = instrument.TakeRequests().size();
        if (error == 4101 && unanswered == 1) return testing::AssertionSuccess();
        return testing::AssertionFailure() << error << " after " << unanswered << " questions unanswered";
    };
    {
        // The inner block ends the diagnostics before the second part, where the link is opened
        // without them.
        const ScratchDiagnostics diagnostics;  // with them, the core first asks the unit who it is
        EXPECT_TRUE(isOneTimeOut([&] { return core.Connect(ZR5_DEVICE_NETWORK, address, LifePolling::On); }));
        EXPECT_FALSE(core.IsConnected());
    }

    // With GoesOn, Connect returns as soon as the link is open, and the connecting lasts until
    // EndConnecting. That is why it gives kOk although the unit answers none of the planned
    // questions.
    ASSERT_EQ(core.Connect(ZR5_DEVICE_NETWORK, address, LifePolling::On, Connecting::GoesOn), kOk);
    EXPECT_TRUE(isOneTimeOut([&] { return core.SetApplicationID("HOST", ConnectionRole::Application); }));
    // Clears the list so that the check after LockDevice sees nothing but what that call sent.
    instrument.TakeRequests();
    // While the connecting goes on, the earlier time-out stands for the exchanges that follow:
    // LockDevice gets 4101 without a request going out. EndConnecting lifts this, and the same
    // command then reaches the unit.
    EXPECT_EQ(core.LockDevice(LockMode::Lock), 4101U);
    EXPECT_THAT(instrument.TakeRequests(), testing::IsEmpty());
    core.EndConnecting();
    EXPECT_EQ(core.LockDevice(LockMode::Lock), kOk);
}

TEST(Connection, DisconnectingEndsTheExchangeOfAnotherThread) {
    Rig rig;
    rig.instrument.Plan({.command = 0x0200, .kind = Kind::Missing});
    auto exchange = std::async(std::launch::async, [&] {
        uint8_t result = 0;
        JIG_SensorStatus status;
        // With a limit of 24 hours the reply's time-out cannot be what ends this exchange; that is
        // left to Disconnect on the main thread.
        return rig.core.Sensor_GetStatus(result, status, 24h);
    });
    // The request must have arrived first, otherwise Disconnect could come before the exchange and
    // the thread would fail as not connected.
    ASSERT_TRUE(Eventually([&] { return !rig.instrument.TakeRequests().empty(); }));
    EXPECT_EQ(rig.core.Disconnect(), kOk);
    EXPECT_EQ(exchange.get(), 4101U);
}

TEST(Connection, ThatNothingAnswersIsGivenUpWhenTheLinkIsCutOrClosed) {
    const struct {
        const char* name;
        // Disconnect differs from the other two in returning a number, 2003 here, because a
        // connection that is still being opened does not count as one.
        std::function<void(CQuillmarCore&)> cut;
    } kCases[] = {{"cut", [](CQuillmarCore& core) { core.CutLink(); }},
                  {"abandoned", [](CQuillmarCore& core) { core.AbandonConnecting(); }},
                  {"closed", [](CQuillmarCore& core) { EXPECT_EQ(core.Disconnect(), 2003U); }}};
    for (const auto& ending : kCases) {
        const StalledPort unit(kInstrumentPort);
        CQuillmarCore core;
        // The future of std::async waits for its thread when destroyed. It is declared after the
        // port and the core, so both outlive the Connect even if an assertion leaves the loop
        // early.
        auto connecting = std::async(std::launch::async,
                                     [&] { return core.Connect(ZR5_DEVICE_NETWORK, unit.Address(), LifePolling::On); });
        // The cut must fall while the core is dialling. One that came earlier would be forgotten,
        // as the next test shows, and Connect would run into its full time-out.
        ASSERT_TRUE(Eventually([&] { return unit.IsBeingDialled(); })) << ending.name;

        const platform::TimePoint start = platform::Now();
        ending.cut(core);
        EXPECT_EQ(connecting.get(), 4001U) << ending.name;
        EXPECT_LT(platform::Now() - start, 10s) << "a third of a connection's time-out";
        EXPECT_FALSE(core.IsConnected());
    }
}

TEST(Connection, ThatIsCutBeforeItBeginsToOpenFailsOnlyWhenTheCutIsHeeded) {
    const struct {
        const char* name;
        // Both methods take and return nothing, so one member pointer type covers them, and the
        // same steps run for either.
        void (CQuillmarCore::*cut)();
    } kCuts[] = {{"cut", &CQuillmarCore::CutLink}, {"abandoned", &CQuillmarCore::AbandonConnecting}};
    for (const auto& [kind, notOpened, timedOut] : kTransports) {
        for (const auto& [name, cut] : kCuts) {
            Rig rig(kind);
            (rig.core.*cut)();
            EXPECT_EQ(rig.core.Connect(kind, rig.address, LifePolling::Off), kOk)
                << name << ": a cut that nobody heeds is forgotten";

            // HeedEarlyCut is good for one Connect: the next one fails with notOpened although the
            // unit is there, and the one after it succeeds again.
            rig.core.HeedEarlyCut();
            (rig.core.*cut)();
            EXPECT_EQ(rig.core.Connect(kind, rig.address, LifePolling::Off), notOpened) << name;
            EXPECT_FALSE(rig.core.IsConnected()) << name;
            EXPECT_EQ(rig.core.Connect(kind, rig.address, LifePolling::Off), kOk)
                << name << ": the heeding ends with the Connect";
        }
    }
}

// A host's Disconnect gives up a Connect that it sees under way on another thread, and may come after it has ended.
TEST(Connection, ThatHasBeenMadeOutlivesALateAbandonment) {
    // The third field is bound as givenUp because an abandoned connecting reports the same numbers
    // as a time-out, 4101 and 3101.
    for (const auto& [kind, notOpened, givenUp] : kTransports) {
        Rig rig(kind);
        ASSERT_EQ(rig.core.Connect(kind, rig.address, LifePolling::On, Connecting::GoesOn), kOk);
        // Falls between Connect and EndConnecting, so the connection is still in the making and
        // the abandonment takes hold: the next exchange and EndConnecting itself both fail.
        rig.core.AbandonConnecting();
        EXPECT_EQ(rig.core.SetApplicationID("HOST", ConnectionRole::Application), givenUp);
        EXPECT_EQ(rig.core.EndConnecting(), givenUp) << "a connection that was given up is never made";
        EXPECT_TRUE(rig.core.IsLinkLost());

        // A new Connect on the same core starts afresh, without a trace of the abandonment.
        ASSERT_EQ(rig.core.Connect(kind, rig.address, LifePolling::On, Connecting::GoesOn), kOk);
        ASSERT_EQ(rig.core.SetApplicationID("HOST", ConnectionRole::Application), kOk);
        ASSERT_EQ(rig.core.EndConnecting(), kOk);
        // The same call after EndConnecting must do nothing, or a late Disconnect from one thread
        // would tear down what another had just finished.
        rig.core.AbandonConnecting();
        EXPECT_FALSE(rig.core.IsLinkLost());
        EXPECT_EQ(rig.core.LockDevice(LockMode::Lock), kOk);
    }
}

TEST(Connection, AfterATimeOutEachCommandGetsItsOwnReply) {
    for (const ZR5_DeviceKind transport : {ZR5_DEVICE_NETWORK, ZR5_DEVICE_USB}) {
        Rig rig(transport);
        const auto timeOut = [&](Kind fault) {
            rig.instrument.Plan({.command = 0x0007, .kind = fault});
            const ErrorCode error = rig.clock.InAHurry([&] { return rig.core.LockDevice(LockMode::Lock); });
            EXPECT_EQ(error, transport == ZR5_DEVICE_USB ? 3101U : 4101U);
        };
        for (const Kind fault : {Kind::Late, Kind::Missing}) {
            timeOut(fault);
            // The follow-ups are commands that the unit refuses. If the core took a late reply to
            // the Lock for the answer, the number would differ from 10007101; ErrorTest uses the
            // same command code, so the code alone cannot tell the two apart.
            EXPECT_EQ(rig.core.LockDevice(LockMode::ErrorTest), 10007101U);
            timeOut(fault);
            // The same check with another command code, 0x0101.
            EXPECT_EQ(rig.core.ControlSheet(9), 20101101U);
        }
    }
}

TEST(Connection, APanelImageWhoseLastReplyIsMissingTimesOut) {
    for (const ZR5_DeviceKind transport : {ZR5_DEVICE_NETWORK, ZR5_DEVICE_USB}) {
        Rig rig(transport);
        sim::Bytes pixels(kPanelImageSize);
        const ZR5_DisplayImage panel = {"", "", 0, 0, 0, 0, 0, pixels.data()};
        // The first 28 replies go out and the one after them is held back.
        rig.instrument.Plan({.command = 0x0005, .kind = Kind::Missing, .after = 28});
        rig.instrument.TakeRequests();
        std::future<ErrorCode> result =
            std::async(std::launch::async, [&] { return rig.core.DisplayImage(PanelRequest::Result, panel); });

        // Hurried while the replies still trickle in, a pause after the first would pass for a unit that answers a
        // panel image once.
        size_t blocks = 0;
        // TakeRequests empties the list, so the predicate adds up what arrives between its calls
        // until all blocks are there.
        ASSERT_TRUE(Eventually([&] { return (blocks += rig.instrument.TakeRequests().size()) == kPanelBlockCount; }));
        // An image that is answered in part has a number of its own, 4102 or 3102, where a command
        // without any reply gives 4101 or 3101.
        EXPECT_EQ(rig.clock.InAHurry([&] { return result.get(); }), transport == ZR5_DEVICE_USB ? 3102U : 4102U);
        EXPECT_EQ(rig.core.DisplayImage(PanelRequest::Result, panel), kOk);
    }
}

TEST(Connection, AUnitMayAnswerAPanelImageOnlyOnce) {
    Rig rig;
    sim::Bytes pixels(kPanelImageSize);
    const ZR5_DisplayImage panel = {"", "", 0, 0, 0, 0, 0, pixels.data()};
    for (int image = 0; image < 2; ++image) {
        // The reverse of the test above: 28 replies are missing and a single one comes. The second
        // round shows that the core copes with this again, and the refusal after the loop that it
        // is still in step.
        rig.instrument.Plan({.command = 0x0005, .kind = Kind::Missing, .times = 28});
        EXPECT_EQ(rig.core.DisplayImage(PanelRequest::Result, panel), kOk);
    }
    EXPECT_EQ(rig.core.LockDevice(LockMode::ErrorTest), 10007101U);
    EXPECT_EQ(rig.core.DisplayImage(PanelRequest::MessageOnly, panel), kOk);
}

TEST(Connection, PollingForAStatusEndsAtItsLimit) {
    Rig rig;
    // The unit then stays Ready, so waiting while it is Ready and waiting until it is Homing must
    // both run to their limits, with 2063 and 2064.
    ASSERT_TRUE(rig.AwaitMecha(Mecha::Ready));
    EXPECT_EQ(rig.clock.InAHurry([&] { return rig.core.PollingStatus(Mecha::Ready, MechaWait::While, 30s); }), 2063U);
    EXPECT_EQ(rig.clock.InAHurry([&] { return rig.core.PollingStatus(Mecha::Homing, MechaWait::Until, 30s); }), 2064U);
}

TEST(Connection, SurvivesGarbageAndRepliesInSmallPieces) {
    Rig rig;
    ASSERT_TRUE(rig.AwaitMecha(Mecha::Ready));
    // Three bytes are less than one word, so the core has to put even the command code together
    // from several reads.
    rig.instrument.SplitIntoPieces(3);
    rig.instrument.SendGarbage(Hex("DEADBEEF 00000400 01000000"));
    // A well-formed message that nobody asked for, with command 0x0201. GetInformation has to pass
    // over it, and over the garbage before it, to reach its own reply.
    rig.instrument.Send(Hex("01020000 00000000"));
    JIG_Information information{};
    ASSERT_EQ(rig.core.GetInformation(information), kOk);
    EXPECT_THAT(information.firmwareVersion, testing::ElementsAre(0x01, 0x20, 0x00, 0x34));

    // A reply to command 8 arrives in place of the one to command 7. It must not be taken for
    // success; the number ends in 003.
    rig.instrument.Plan({.command = 0x0007, .kind = Kind::Replaced, .message = Hex("08000000 00000000")});
    EXPECT_EQ(rig.core.LockDevice(LockMode::Lock), 10007003U);
}

TEST(Connection, ThreadsTakeTurnsWithTheKeepAlive) {
    Rig rig;
    rig.core.SetLifePolling(LifePolling::On);
    const auto readLogs = [&](uint8_t kind) {
        for (int i = 0; i < 10; ++i) {
            JIG_BaseUnitLog log{};
            // The unit's log starts with the kind that was asked for, so a reply that went to the
            // wrong thread would show in its first byte.
            EXPECT_EQ(rig.core.GetBaseUnitLog(kind, log), kOk);
            EXPECT_EQ(log.data[0], kind);
        }
    };
    auto other = std::async(std::launch::async, readLogs, 1);
    readLogs(2);
    other.get();
    EXPECT_TRUE(rig.core.IsAlive());
}

}  // namespace
