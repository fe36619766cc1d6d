// A connection that the application object is making, given up by a Disconnect on another thread.

#include <gmock/gmock.h>

#include <future>

#include "link/linkerrors.h"
#include "simulator/instrument/instrument.h"
#include "support/eventually.h"
#include "workflow/cquillmarapp.h"

#if defined(__SANITIZE_THREAD__)
#define ZR5_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZR5_THREAD_SANITIZER 1
#endif
#endif

namespace {

/// Stretches each pause of the library, so that a Disconnect fits into the one in which a reply waits to be picked up.
struct SlowClock : platform::Clock {
    static constexpr int kFactor = 100;

    SlowClock() { platform::SetClock(this); }
    SlowClock(const SlowClock&) = delete;
    SlowClock& operator=(const SlowClock&) = delete;
    ~SlowClock() override { platform::SetClock(nullptr); }

    platform::TimePoint Now() const override {
        return platform::TimePoint(std::chrono::steady_clock::now().time_since_epoch() / kFactor);
    }
    platform::Duration RealDuration(platform::Duration duration) const override { return duration * kFactor; }
};

bool HasAsked(sim::Instrument& instrument, uint32_t command) {
    const std::vector<sim::Bytes> requests = instrument.TakeRequests();
    return std::any_of(requests.begin(), requests.end(),
                       [command](const sim::Bytes& request) { return sim::WordAt(request, 0) == command; });
}

// The unit has answered the application's name, but the Connect has not yet taken the answer when the host gives it
// up. Without authority a Connect asks nothing more, so nothing else could fail it.
TEST(AppConnection, ThatADisconnectGivesUpAfterTheUnitHasAnsweredFails) {
#ifdef ZR5_THREAD_SANITIZER
    // The reply wakes the Connect at once; under ThreadSanitizer it may take it before the Disconnect comes.
    GTEST_SKIP() << "the moment between the answer and its taking cannot be held open under ThreadSanitizer";
#endif
    const SlowClock clock;
    sim::Instrument instrument({.keepsRequests = true});
    instrument.Strike(sim::Fault::NoAuthority);
    DeviceListEntry device = {.kind = ZR5_DEVICE_NETWORK, .address = {}, .identifier = {}};
    instrument.ServeTcp().copy(device.address, sizeof device.address - 1);
    CQuillmarCore core;
    CQuillmarApp app(core);

    auto connecting = std::async(std::launch::async, [&] { return app.Connect(device, "HOST"); });
    ASSERT_TRUE(Eventually([&] { return HasAsked(instrument, 0x0003); }));
    // A notice behind the answer: once it has come, so has the answer.
    constexpr uint32_t kMark = 0x5A5A;
    instrument.Send(sim::Words({0x0300, 0, 0, 1, 0, 2, 0, 0, kMark}));
    ASSERT_TRUE(Eventually([&] { return core.Buffer().GetStatusWords().warning == kMark; }));

    EXPECT_EQ(app.Disconnect(), kOk);
    EXPECT_EQ(connecting.get(), kSocketErrors.replyTimeout);
    EXPECT_FALSE(app.IsConnected());
}

}  // namespace
