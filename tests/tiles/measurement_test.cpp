// A whole sheet through the application object, on a clock that runs fast.

#include <gmock/gmock.h>

#include "simulator/instrument/instrument.h"
#include "support/eventually.h"
#include "support/fastclock.h"
#include "workflow/cquillmarapp.h"

namespace {

/// In the second row, which is the last part of the sheet's first line measurement: only the wait for its readings is
/// left then, not the wait between its parts.
constexpr int kReadingsBeforeStall = 13;

/// A6 with 5 rows of 9 patches.
sim::FedSheet SmallChart() {
    const sim::AreaDesign area = {.origin = {22, 45}, .rows = 5, .cols = 9, .patchSize = {6.5, 6.5}};
    return {.scanner = sim::Scanner(sim::SheetDesign{.size = sim::kA6, .areas = {area}}, {.skew = 1.2})};
}

// The unit goes on measuring but sends nothing more: the readings that came are kept, and the sheet ends once no
// reading has come for as long as a reply may take.
TEST(Measurement, WhoseReadingsStopComingEndsInAMeasurementError) {
    const FastClock clock(6);
    sim::Instrument instrument;
    instrument.Plan({sim::Fault::StallHead, sim::Phase::Measurement, kReadingsBeforeStall});
    DeviceListEntry device = {.kind = ZR5_DEVICE_NETWORK, .address = {}, .identifier = {}};
    instrument.ServeTcp().copy(device.address, sizeof device.address - 1);
    CQuillmarCore core;
    CQuillmarApp app(core);
    const auto reaches = [&](uint32_t status) {
        return Eventually([&] { return app.GetStatus().sdkStatus == status; });
    };

    ASSERT_EQ(app.Connect(device, "HOST"), kOk);
    ASSERT_TRUE(reaches(SDK_WAIT_AUTHORITY));
    instrument.InsertSheet(SmallChart());
    ASSERT_TRUE(reaches(SDK_WAIT_FEED_COMPLETION));
    ASSERT_EQ(app.StartPreMeasurement(ZR5_PREMEASURE_AUTO, 0, 0), kOk);
    ASSERT_TRUE(reaches(SDK_WAIT_PATCHRECOG_COMPLETION));
    ASSERT_EQ(app.StartMeasurement2(ZR5_SAMPLES_1, 0), kOk);

    ASSERT_TRUE(reaches(SDK_WAIT_ERROR_MEASURE));
    EXPECT_EQ(app.GetStatus().measuredCounts, kReadingsBeforeStall);
    EXPECT_EQ(instrument.CurrentStatus().motion, sim::Motion::Ready) << "the sheet is ejected";
}

}  // namespace
