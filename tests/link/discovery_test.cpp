// All datagrams stay on loopback: the "broadcast" address is the simulated unit's own.

#include "link/discovery.h"

#include <gmock/gmock.h>

#include <fstream>

#include "protocol/bytes.h"
#include "simulator/instrument/instrument.h"
#include "support/eventually.h"
#include "support/scratchdirectory.h"

namespace {

using testing::ElementsAre;

/// A busy machine may need longer for an answer than the 5 ms that a real unit gets.
struct SlowClock : platform::Clock {
    // Stretches the 5 ms to 300 ms of real time.
    static constexpr int kFactor = 60;

    // The clock is global while this object lives. Declare it before whatever uses it, so that it
    // is destroyed afterwards.
    SlowClock() { platform::SetClock(this); }
    ~SlowClock() override { platform::SetClock(nullptr); }

    platform::TimePoint Now() const override {
        // Divides by the factor that RealDuration multiplies by; the two must agree, or waits
        // would not match the time that Now() shows.
        return platform::TimePoint(std::chrono::steady_clock::now().time_since_epoch() / kFactor);
    }
    platform::Duration RealDuration(platform::Duration duration) const override { return duration * kFactor; }
};

/// A device with a serial function and a second one, as the kernel lists them.
void PlugIn(const std::string& place, const char* vendor, const char* serial, const char* terminal) {
    // The path is relative. The tests call this while a ScratchDirectory is alive and pass that
    // directory's path to the discovery as the root.
    const std::string device = "bus/usb/devices/" + place;
    for (const std::string& folder : {device, device + ":1.0/tty/" + terminal, device + ":1.1"})
        std::filesystem::create_directories(folder);
    // The folders must exist by now, because a stream does not create them. Each temporary stream
    // closes its file at the end of its statement.
    std::ofstream(device + "/idVendor") << vendor << '\n';
    std::ofstream(device + "/idProduct") << ZR5_USB_PRODUCT_ID << '\n';
    std::ofstream(device + "/serial") << serial << '\n';
}

// Runs one discovery with room for `capacity` entries and returns those found as "kind address
// identifier", after checking the error code. Entries come back even when an error is expected.
std::vector<std::string> Discover(size_t capacity, const DiscoveryScope& scope, ErrorCode expected) {
    std::vector<DeviceListEntry> entries(capacity);
    const Discovered found = DiscoverDevices(entries, scope);
    EXPECT_EQ(found.error, expected);
    std::vector<std::string> texts;
    for (const DeviceListEntry& entry : std::span(entries).first(found.count))
        texts.push_back(std::to_string(entry.kind) + " " + TextOf(entry.address) + " " + TextOf(entry.identifier));
    return texts;
}

// Of three USB devices, the first has a foreign vendor and the second a foreign serial number, so
// the third is listed: ttyACM11 becomes COM12, and its number is cut to eight characters. The
// instrument can be reached from two local addresses but must appear once.
TEST(Discovery, ListsEachUnitOnce) {
    const ScratchDirectory sysfs;
    PlugIn("1-1", "abcd", ZR5_USB_PARENT_CODE_1 "1", "ttyACM0");
    PlugIn("1-2", ZR5_USB_VENDOR_ID, "other", "ttyACM1");
    PlugIn("1-3", ZR5_USB_VENDOR_ID, ZR5_USB_PARENT_CODE_2 "0123456789", "ttyACM11");
    const SlowClock clock;
    sim::Instrument instrument;
    const std::string address = instrument.ServeTcp();
    const platform::LocalNetwork network = {{platform::kLoopbackAddress, {127, 0, 0, 2}},
                                            *platform::ParseAddress(address)};

    EXPECT_THAT(Discover(10, {sysfs.Path(), network}, kOk),
                ElementsAre("1 COM12 01234567", "0 " + address + " 1000a2b7"));

    // With the fixed port taken, and no USB at all, the unit is still found through a port that the request names.
    auto squatter = platform::UdpSocket::Open();
    // Binding is retried, as the port may not be free at once.
    ASSERT_TRUE(squatter && Eventually([&] { return squatter->Bind({{127, 0, 0, 3}, sim::kPort}); }));
    EXPECT_THAT(Discover(1, {"nowhere", network}, kOk), ElementsAre("0 " + address + " 1000a2b7"));
}

// With room for one entry, the USB unit fills the list and the network is not searched, so the
// code is kOk. With room for two, the search goes on, fails for want of a local address, and its
// code is returned along with the unit already found.
TEST(Discovery, ReturnsTheCodeOfTheLastPhaseThatRan) {
    const ScratchDirectory sysfs;
    PlugIn("1-1", ZR5_USB_VENDOR_ID, ZR5_USB_PARENT_CODE_1 "42", "ttyACM0");
    const DiscoveryScope offline = {sysfs.Path(), {{}, platform::kLoopbackAddress}};
    EXPECT_THAT(Discover(1, offline, kOk), ElementsAre("1 COM1 42"));
    EXPECT_THAT(Discover(2, offline, 12053), ElementsAre("1 COM1 42"));
}

// A first number of 0, or of 224 and above, is refused; loopback is accepted.
TEST(Discovery, TakesOnlyAnswersThatNameAUnitsAddress) {
    const struct {
        platform::Ipv4Address address;
        bool isUnit;
    } kCases[] = {
        {{192, 168, 0, 7}, true}, {{127, 0, 0, 1}, true}, {{223, 255, 255, 254}, true}, {{255, 255, 255, 255}, false},
        {{0, 0, 0, 0}, false},    {{0, 1, 2, 3}, false},  {{224, 0, 0, 1}, false},      {{240, 1, 2, 3}, false},
    };
    for (const auto& answer : kCases) {
        std::vector<uint8_t> datagram(24, 0xFF);
        // The address is at bytes 8 to 11. The rest stays 0xFF, which is why the identifier reads
        // ffffffff.
        std::ranges::copy(answer.address, datagram.begin() + 8);
        const std::optional<DeviceListEntry> entry = ReadDiscoveryAnswer(datagram);
        ASSERT_EQ(entry.has_value(), answer.isUnit) << platform::AddressText(answer.address);
        if (!entry) continue;
        EXPECT_EQ(TextOf(entry->address) + " " + TextOf(entry->identifier),
                  platform::AddressText(answer.address) + " ffffffff");
    }
}

}  // namespace
