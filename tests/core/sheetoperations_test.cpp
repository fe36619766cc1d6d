// Panel, feed, capture and line measurement.

#include <array>
#include <future>

#include "rig.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

// `record` points into `pixels`, so `pixels` must be declared first, and a copy of this struct
// would still point at the pixels of the one it was copied from.
struct PanelPicture {
    sim::Bytes pixels = sim::CountingBytes(5, kPanelImageSize);
    ZR5_DisplayImage record = {"Insert", "a sheet", 0, ZR5_PANEL_WIDTH, ZR5_PANEL_HEIGHT, 16, 0, pixels.data()};
};

// The matrix is allocated here in one piece with one byte per pixel, so `total()` is its size in
// bytes and the lines can be copied in as one block.
cv::Mat StoredLines(CBuffer& buffer) {
    cv::Mat lines(static_cast<int>(buffer.StoredLines().Count()), ZR5_CIS_WIDTH, CV_8UC1);
    EXPECT_EQ(buffer.GetImageData({lines.data, lines.total()}).error, kOk);
    return lines;
}

// The sizes are compared first because `cv::norm` throws on matrices of different sizes. The norm
// is the largest difference of any pixel, so zero means that the images are identical.
bool AreEqual(const cv::Mat& a, const cv::Mat& b) { return a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0; }

sim::Reading ReadingNumber(CBuffer& buffer, uint32_t index) {
    MeasuredSlot slot;
    EXPECT_EQ(buffer.ReadDataBufferIndex(slot, index), kOk);
    return slot.data.values;
}

// Each test gets a rig of its own, whose constructor has already connected the core over the
// transport of the parameter.
class OverEitherTransport : public testing::TestWithParam<ZR5_DeviceKind> {
protected:
    Rig rig{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Sheet, OverEitherTransport, testing::Values(ZR5_DEVICE_NETWORK, ZR5_DEVICE_USB),
                         [](const auto& kind) { return kind.param == ZR5_DEVICE_USB ? "Usb" : "Tcp"; });

TEST_P(OverEitherTransport, APanelImageArrivesWholeAndLeavesNoReplyBehind) {
    PanelPicture picture;
    ASSERT_EQ(rig.core.DisplayImage(PanelRequest::Result, picture.record), kOk);
    const sim::Panel shown = rig.instrument.Memory().panels.at(0);
    EXPECT_EQ(shown.line2, "a sheet");
    EXPECT_EQ(shown.pixels, picture.pixels);

    // The error is made of the command and the planned result: 10000000 + 5 x 1000 + 301. The two
    // calls after it would take a leftover reply for their own, so each has to come back with the
    // answer that belongs to it.
    rig.instrument.Plan({.command = 0x0005, .result = 301, .after = 3});
    EXPECT_EQ(rig.core.DisplayImage(PanelRequest::Result, picture.record), 10005301U);
    EXPECT_EQ(rig.core.DisplayImage(PanelRequest::MessageOnly, picture.record), kOk);
    EXPECT_EQ(rig.core.LockDevice(LockMode::ErrorTest), 10007101U);
}

TEST_P(OverEitherTransport, AWholeSheetIsCaptured) {
    const sim::Scanner scanner = SmallChart();
    rig.Feed({.scanner = scanner, .firstLine = 25});
    EXPECT_EQ(rig.LineWord(), 25 + scanner.LineCount());
    ASSERT_EQ(rig.CaptureSheet(), kOk);
    ASSERT_TRUE(rig.AwaitMecha(Mecha::SheetInPlace));
    EXPECT_EQ(rig.LineWord(), 25);
    EXPECT_EQ(rig.core.Buffer().StoredLines().first, 25);
    EXPECT_TRUE(AreEqual(StoredLines(rig.core.Buffer()), scanner.Scan()));
}

TEST_P(OverEitherTransport, ALineMeasurementReadsEachPatch) {
    const sim::FedSheet sheet = {.scanner = SmallChart()};
    // Not const, because a measurement may move the points it is given.
    std::vector<JIG_LinePoint> points = FirstRow(sheet);
    rig.Feed(sheet);
    ASSERT_EQ(rig.Measure(points), kOk);
    ASSERT_EQ(rig.core.PollingStatus(Mecha::Measuring, MechaWait::While, 30s), kOk);
    for (uint32_t i = 0; i < points.size(); ++i) {
        // Point i is compared with patch i, which holds as long as `Patches()` lists the first row
        // before the others.
        const sim::Reading truth = sim::ReadingOf(sheet.scanner.Sheet().Patches()[i].ink);
        EXPECT_THAT(ReadingNumber(rig.core.Buffer(), i), Pointwise(FloatNear(1e-5), truth));
    }
}

TEST(Sheet, NineteenThousandLinesArriveBitForBitFromAUnitThatDoesNotMirror) {
    sim::UnitMemory memory;
    // Has to be set before the rig is made, as the rig's constructor starts the instrument with
    // this memory and connects to it.
    memory.factoryData[8] = 0x99;
    Rig rig(ZR5_DEVICE_NETWORK, {.memory = memory});
    const sim::Scanner scanner(sim::SheetDesign{.size = {20, 25.39}}, {.backingLines = 9350}, {.blur = 0});
    // The sheet and its backing are sized to fill the store to its last line. Without this check a
    // shorter scan would pass and leave the limit untested.
    ASSERT_EQ(scanner.LineCount(), ZR5_CIS_LINE_MAX);
    rig.Feed({.scanner = scanner, .firstLine = 0});
    ASSERT_EQ(rig.CaptureSheet(), kOk);
    ASSERT_TRUE(rig.AwaitMecha(Mecha::SheetInPlace));
    EXPECT_TRUE(AreEqual(StoredLines(rig.core.Buffer()), scanner.Scan()));
}

TEST(Sheet, AnOverLongSheetOverflowsTheStore) {
    Rig rig;
    rig.instrument.Plan({sim::Fault::OverLongSheet, sim::Phase::Capture});
    rig.Feed({.scanner = SmallChart(), .firstLine = 18'000});
    ASSERT_EQ(rig.CaptureSheet(), kOk);
    ASSERT_TRUE(rig.AwaitMecha(Mecha::SheetInPlace));
    // The overflow happens while the sheet is being captured, after the start has reported
    // success, so it comes to light only when lines are read. The error is expected although there
    // is no destination to copy to.
    EXPECT_EQ(rig.core.Buffer().ReadImageBufferSection(nullptr, 18'000, 18'001, SIZE_MAX).error, 6007U);
}

// A recognition reads the scan under the sheet's lock; the factory calls that empty the store must wait for it.
TEST(Sheet, AFactoryCallEmptiesTheStoredLinesOnlyOnceTheSheetIsFree) {
    struct Case {
        // Printed with a failed expectation, to tell which of the two calls it belongs to.
        const char* name;
        ErrorCode (*empty)(CQuillmarCore& core);
    };
    const Case cases[] = {
        {"a speed test", [](CQuillmarCore& core) { return core.SpeedRate(SpeedRateMode::Start, nullptr); }},
        {"a position calibration", [](CQuillmarCore& core) {
             return core.StartPositionCalibration({{0, 45, 3880, 0, 3882, 0}});
         }}};
    for (const Case& call : cases) {
        Rig rig;
        const std::array<uint8_t, ZR5_CIS_WIDTH> line{};
        // One line is enough to tell a store that has been emptied from one that has not.
        ASSERT_EQ(rig.core.Buffer().AddImageLine(line, 5), kOk) << call.name;
        auto sheet = rig.core.LockSheet();
        // `std::launch::async` matters: a deferred call would not start before `get()`, and the
        // wait below would report `deferred` instead of a time-out.
        auto emptied = std::async(std::launch::async, [&] { return call.empty(rig.core); });
        // From here to the unlock there must be no ASSERT. An early return would destroy `emptied`
        // first, whose destructor waits for the call, while `sheet` still holds the lock that the
        // call is waiting for.
        EXPECT_EQ(emptied.wait_for(100ms), std::future_status::timeout) << call.name;
        EXPECT_FALSE(rig.core.Buffer().StoredLines().IsEmpty()) << call.name;
        sheet.unlock();
        EXPECT_EQ(emptied.get(), kOk) << call.name;
        EXPECT_TRUE(rig.core.Buffer().StoredLines().IsEmpty()) << call.name;
    }
}

TEST(Sheet, TheCisAndTheHeadBothSeeTheSheetAsItHasSlipped) {
    // The patches are 8 mm wide, so a shift of -8 puts each patch where its left neighbour was.
    // With the same slip at start and end the shift stays constant.
    const sim::Slip onePatchLeft = {.shift = {-8, 0}};
    const sim::FedSheet sheet = {.scanner = SmallChart(), .slipAtStart = onePatchLeft, .slipAtEnd = onePatchLeft};
    Rig rig;
    rig.Feed(sheet);
    ASSERT_EQ(rig.core.StartCapture({JIG_CAPTURE_SECTION, kCaptureParameter, 240, 339}), kOk);
    ASSERT_TRUE(rig.AwaitMecha(Mecha::SheetInPlace));
    EXPECT_TRUE(AreEqual(StoredLines(rig.core.Buffer()), sheet.scanner.ScanLines(200, 100, onePatchLeft)));

    // The points are those of the sheet as it was fed, without the slip, so the first one now
    // meets the second patch.
    std::vector<JIG_LinePoint> points = FirstRow(sheet);
    ASSERT_EQ(rig.Measure(points), kOk);
    ASSERT_TRUE(rig.AwaitMecha(Mecha::SheetInPlace));
    const sim::Reading neighbour = sim::ReadingOf(sheet.scanner.Sheet().Patches()[1].ink);
    EXPECT_THAT(ReadingNumber(rig.core.Buffer(), 0), Pointwise(FloatNear(1e-5), neighbour));
}

TEST(Sheet, PointsTooCloseInXAreMeasuredInSeparateRuns) {
    Rig rig;
    rig.Feed({.scanner = SmallChart()});
    // Discards the requests made so far, so that the ones taken below are the measuring runs
    // alone.
    rig.instrument.TakeRequests();
    std::vector<JIG_LinePoint> points = {{100, 50, {}}, {100.5, 90, {}}, {118.5, 90, {}}, {102, 90, {}}};
    ASSERT_EQ(rig.Measure(points), kOk);
    ASSERT_TRUE(rig.AwaitMecha(Mecha::SheetInPlace));
    // 100.5 is too close to the 100 before it, so it is moved 1 further away and the new place is
    // written back into the caller's points. 118.5 can share its run, but 102 is again too close
    // to 101.5 and needs a third. Only the first run asks for a calibration.
    EXPECT_EQ(points[1].x, 101.5F);

    std::vector<std::pair<uint32_t, uint32_t>> calibrationAndCount;
    for (const sim::Bytes& run : rig.instrument.TakeRequests())
        calibrationAndCount.emplace_back(sim::WordAt(run, 16), sim::WordAt(run, 32));
    EXPECT_THAT(calibrationAndCount, ElementsAre(std::pair(1, 1), std::pair(0, 2), std::pair(0, 1)));

    // The call before ended at 102, so this point is moved the other way, from 101.5 down to
    // 100.5.
    points = {{101.5, 200, {}}};
    ASSERT_EQ(rig.Measure(points), kOk);
    EXPECT_EQ(points[0].x, 100.5F) << "moved away from the last point of the call before";
    points.clear();
    EXPECT_EQ(rig.Measure(points), 2065U);
}

TEST(Sheet, AJobTakesItsPagesFromTheFeederWhenThePanelAsks) {
    Rig rig;
    PanelPicture picture;
    JIG_JobRequest job = {0, "Two pages", 2};
    ASSERT_EQ(rig.core.SetJobList(job), kOk);
    // The job was handed over with ID 0; the ID used from here on is the one that `SetJobList` put
    // into `job`.
    ASSERT_TRUE(rig.instrument.StartJob(job.jobID));
    rig.instrument.LoadFeeder({{.scanner = SmallChart()}, {.scanner = SmallChart()}});
    for (int page = 0; page < 2; ++page) {
        ASSERT_EQ(rig.core.DisplayImage(PanelRequest::NextFromFeeder, picture.record), kOk);
        EXPECT_EQ(rig.core.Buffer().GetStatusWords().mecha, Mecha::Feeding);
        // Tells of the paper still in the feeder, not of the page on its way: after the first page
        // one is left, after the second none.
        EXPECT_EQ(rig.core.Buffer().GetStatusWords().HasPaper(), page == 0);
        ASSERT_EQ(rig.core.DisplayImage(PanelRequest::Feeding, picture.record), kOk);
        ASSERT_EQ(rig.core.PollingStatus(Mecha::SheetInPlace, MechaWait::Until, 30s), kOk);
        EXPECT_EQ(rig.core.Buffer().GetStatusWords().jobID, job.jobID);
        // The page has to leave before the next can be drawn in. Ejecting the last one also ends
        // the job, so its ID is gone from the status afterwards.
        ASSERT_EQ(rig.core.ControlSheet(kEjectSheet), kOk);
    }
    EXPECT_EQ(rig.core.Buffer().GetStatusWords().jobID, 0U);
    EXPECT_EQ(rig.core.Buffer().GetJobList().jobs[0].state, 2U);
}

TEST(Sheet, AFaultDuringTheMeasurementShowsInTheStatusAndKeepsEarlierReadings) {
    using Sign = bool (*)(const DeviceStatusWords&);
    const std::pair<sim::Fault, Sign> cases[] = {
        {sim::Fault::Jam, [](const auto& status) { return status.IsJammed(); }},
        {sim::Fault::CoverOpen, [](const auto& status) { return status.mecha == Mecha::CoverOpen; }},
        {sim::Fault::Fatal, [](const auto& status) { return status.mecha == Mecha::Fatal; }},
        {sim::Fault::StopKey, [](const auto& status) { return status.stop == StopCause::StopKey; }},
        {sim::Fault::SensorError, [](const auto& status) { return status.HasSensorError(); }},
    };
    const sim::FedSheet sheet = {.scanner = SmallChart()};
    Rig rig;
    for (const auto& faultAndSign : cases) {
        // The cases share a rig, and a reading left in slot 1 by the case before would hide that
        // this one lost its own.
        rig.core.Buffer().ClearMeasuredData();
        rig.Feed(sheet);
        rig.instrument.Plan({faultAndSign.first, sim::Phase::Measurement, 2});
        std::vector<JIG_LinePoint> points = FirstRow(sheet);
        ASSERT_EQ(rig.Measure(points), kOk);
        ASSERT_TRUE(Eventually([&] { return faultAndSign.second(rig.core.Buffer().GetStatusWords()); }));

        MeasuredSlot slot;
        // The fault comes after two points, so slots 0 and 1 are filled and slot 2 is the first
        // without a reading.
        EXPECT_EQ(rig.core.Buffer().ReadDataBufferIndex(slot, 1), kOk);
        EXPECT_EQ(rig.core.Buffer().ReadDataBufferIndex(slot, 2), 6005U);
        // Without this the unit would still be in its fault when the next case feeds its sheet.
        rig.instrument.ClearFault();
        ASSERT_TRUE(rig.AwaitMecha(Mecha::Ready));
    }
}

}  // namespace
