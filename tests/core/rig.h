// A core that is connected to a simulated instrument.
#pragma once

#include <gmock/gmock.h>

#include <atomic>

#include "core/cquillmarcore.h"
#include "simulator/instrument/instrument.h"
#include "support/eventually.h"
#include "support/fastclock.h"
#include "support/hex.h"

/// Slow enough that a busy machine does not miss a reply's time-out, until a test hurries it towards one.
class RigClock : public FastClock {
public:
    RigClock() : FastClock(4) {}

    template <typename Action>
    auto InAHurry(Action action) {
        hurry_ = 200;
        const auto result = action();
        hurry_ = 1;
        return result;
    }

    platform::Duration RealDuration(platform::Duration duration) const override {
        return FastClock::RealDuration(duration) / hurry_.load();
    }

private:
    std::atomic<int> hurry_ = 1;
};

struct Rig {
    explicit Rig(ZR5_DeviceKind kind = ZR5_DEVICE_NETWORK, sim::InstrumentOptions options = {.keepsRequests = true})
        : instrument(std::move(options)),
          address(kind == ZR5_DEVICE_USB ? instrument.ServeTerminal() : instrument.ServeTcp()) {
        EXPECT_EQ(core.Connect(kind, address, LifePolling::Off), kOk);
    }

    bool AwaitMecha(Mecha mecha) {
        return Eventually([&] { return core.Buffer().GetStatusWords().mecha == mecha; });
    }

    void Feed(sim::FedSheet sheet) {
        instrument.InsertSheet(std::move(sheet));
        ASSERT_EQ(core.ControlSheet(0), kOk);
        ASSERT_TRUE(AwaitMecha(Mecha::SheetInPlace));
    }

    /// The line word of the position.
    int LineWord() {
        JIG_Position position{};
        EXPECT_EQ(core.GetPostion(position), kOk);
        return static_cast<int32_t>(position.value4);
    }

    ErrorCode CaptureSheet() { return core.StartCapture({JIG_CAPTURE_WHOLE_SHEET, kCaptureParameter, 0, 0}); }

    ErrorCode Measure(std::vector<JIG_LinePoint>& points) {
        JIG_LineMeasurement line = {JIG_LINE_MEASURE, 130, 150, 1, 0, 65, 1, static_cast<uint32_t>(points.size()),
                                    points.data()};
        return core.StartLineMeasurement(line);
    }

    RigClock clock;
    sim::Instrument instrument;
    std::string address;
    CQuillmarCore core;
};

/// Three rows of five patches of 8 mm, on a slip of paper.
inline sim::Scanner SmallChart() {
    const sim::AreaDesign area = {.origin = {8, 8}, .rows = 3, .cols = 5, .palette = sim::Palette::Strong};
    return sim::Scanner(sim::SheetDesign{.size = {60, 40}, .areas = {area}}, {.position = 0.3, .skew = 2});
}

/// The centres of the chart's first row as the sheet was fed.
inline std::vector<JIG_LinePoint> FirstRow(const sim::FedSheet& sheet) {
    std::vector<JIG_LinePoint> points;
    for (const sim::Patch& patch : sheet.scanner.Sheet().Patches()) {
        const cv::Point2f centre = sheet.scanner.ToCis(patch.Centre());
        if (patch.row == 0) points.push_back({centre.x, centre.y + static_cast<float>(sheet.firstLine), {}});
    }
    return points;
}
