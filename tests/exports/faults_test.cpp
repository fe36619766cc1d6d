// Whatever goes wrong, and whenever: the sheet ends in the fault's status, and the next one is none the worse.

#include <gmock/gmock.h>

#include <thread>
#include <vector>

#include "host.h"
#include "support/eventually.h"
#include "support/filesizelimit.h"
#include "zr5sdk/jig.h"

namespace {

using sim::Fault;
using sim::Phase;

constexpr int kReadingsBeforeFault = 13;

struct FaultKind {
    const char* name;
    std::optional<Fault> fault;  ///< Without one the host stops the sheet.
    uint32_t status;
};

struct Moment {
    const char* name;
    Phase phase;
    uint32_t runningStatus;
};

void PrintTo(const FaultKind& kind, std::ostream* stream) { *stream << kind.name; }
void PrintTo(const Moment& moment, std::ostream* stream) { *stream << moment.name; }

void ExpectNextSheetToSucceed(Host& host) {
    const sim::FedSheet next = Slipping(SmallChart(2));
    ASSERT_TRUE(host.RunSheet(next));
    EXPECT_TRUE(AreTrueReadings(next.scanner.Sheet()));
}

class StruckSheet : public testing::TestWithParam<std::tuple<FaultKind, Moment>> {};

TEST_P(StruckSheet, EndsInItsStatusAndSpoilsNothing) {
    const FaultKind& kind = std::get<0>(GetParam());
    const Moment& moment = std::get<1>(GetParam());
    const bool isMeasuring = moment.phase == Phase::Measurement;
    // The unit does not know when the host recognises, so that moment is taken from the events.
    const bool isPlanned = kind.fault && moment.phase != Phase::Recognition;
    Host host;
    host.onEvent = [&, hasStruck = isPlanned](const Event& event) mutable {
        if (event.status != moment.runningStatus || std::exchange(hasStruck, true)) return;
        if (kind.fault) return host.instrument.Strike(*kind.fault);
        const uint8_t nextFeed = 0;
        EXPECT_EQ(ZR5_StopMeasurement(&nextFeed), ZR5_OK);
    };
    if (isPlanned) host.instrument.Plan({*kind.fault, moment.phase, isMeasuring ? kReadingsBeforeFault : 0});
    ASSERT_TRUE(host.Connect());

    const sim::FedSheet sheet = Slipping(SmallChart());
    ASSERT_EQ(host.RunUntilItEnds(sheet), kind.status);
    const uint32_t readings = CurrentStatus().measuredCounts;
    if (kind.fault) {
        EXPECT_EQ(readings, isMeasuring ? kReadingsBeforeFault : 0);
    } else {
        EXPECT_EQ(readings > 0, isMeasuring);
    }
    EXPECT_TRUE(AreTrueByIndex(sheet.scanner.Sheet(), readings));

    ASSERT_TRUE(host.Recover(kind.fault));
    ExpectNextSheetToSucceed(host);
}

INSTANTIATE_TEST_SUITE_P(
    Fault, StruckSheet,
    testing::Combine(testing::Values(FaultKind{"Jam", Fault::Jam, SDK_WAIT_ERROR_PAPERJAM},
                                     FaultKind{"Cover", Fault::CoverOpen, SDK_WAIT_ERROR_COVEROPEN},
                                     FaultKind{"Fatal", Fault::Fatal, SDK_WAIT_ERROR_FATAL},
                                     FaultKind{"StopKey", Fault::StopKey, SDK_WAIT_CANCEL_COMPLETION},
                                     FaultKind{"Sensor", Fault::SensorError, SDK_WAIT_ERROR_SENSOR},
                                     FaultKind{"HostStop", std::nullopt, SDK_WAIT_CANCEL_COMPLETION},
                                     FaultKind{"CutLink", Fault::CutLink, SDK_WAIT_ERROR_COMMUNICATION}),
                     testing::Values(Moment{"Feed", Phase::Feed, SDK_RUN_FEED},
                                     Moment{"Capture", Phase::Capture, SDK_RUN_CAPTURE},
                                     Moment{"Recognition", Phase::Recognition, SDK_RUN_PATCHRECOG},
                                     Moment{"Measurement", Phase::Measurement, SDK_NOTYFY_PATCHCOUNT})),
    [](const auto& test) { return std::string(std::get<0>(test.param).name) + "In" + std::get<1>(test.param).name; });

TEST(Fault, AnOverLongSheetIsNamedAsSuch) {
    Host host;
    ASSERT_TRUE(host.Connect());
    for (const Phase phase : {Phase::Feed, Phase::Capture}) {
        host.instrument.Plan({Fault::OverLongSheet, phase});
        ASSERT_EQ(host.RunUntilItEnds(Slipping(SmallChart())), SDK_WAIT_ERROR_CHARTTOOLONG);
        EXPECT_EQ(ZR5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_E_CHARTPAPER_TOO_LONG);
        ASSERT_TRUE(host.Exit());
    }
    ExpectNextSheetToSucceed(host);
}

TEST(Fault, ABlankSheetAndARefusedLineEndInTheirSteps) {
    Host host;
    ASSERT_TRUE(host.Connect());
    ASSERT_TRUE(host.Feed(Slipping({.size = sim::kA6})));
    ASSERT_FALSE(host.PreMeasure());
    EXPECT_EQ(CurrentStatus().sdkStatus, SDK_WAIT_ERROR_PREMEASURE);
    EXPECT_NE(ZR5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_OK);
    ASSERT_TRUE(host.Exit());

    host.instrument.Plan(sim::ReplyFault{.command = 0x0106, .result = sim::kBadRange, .after = 1});
    ASSERT_EQ(host.RunUntilItEnds(Slipping(SmallChart())), SDK_WAIT_ERROR_MEASURE);
    EXPECT_EQ(CurrentStatus().measuredCounts, 9);
}

// A unit that loses or repeats a reading says nothing of it. Counted along the points, each later reading would be
// filed under another patch. One that no surface can give is taken for lost.
TEST(Fault, AMiscountedOrImpossibleReadingEndsTheSheetWithoutAReadingUnderAnotherPatch) {
    struct Case {
        Fault fault;
        uint32_t readingsBefore;
    };
    // The 45th reading is the sheet's last: no later line measurement would show that it is missing.
    constexpr Case kCases[] = {{Fault::LoseReading, 22},    {Fault::RepeatReading, 22}, {Fault::LoseReading, 44},
                               {Fault::RepeatReading, 44},  {Fault::NanReading, 22},    {Fault::InfiniteReading, 44},
                               {Fault::NegativeReading, 22}};
    for (const Case& miscount : kCases) {
        Host host;
        host.instrument.Plan({miscount.fault, Phase::Measurement, static_cast<int>(miscount.readingsBefore)});
        ASSERT_TRUE(host.Connect());
        const sim::FedSheet sheet = Slipping(SmallChart());
        ASSERT_EQ(host.RunUntilItEnds(sheet), SDK_WAIT_ERROR_MEASURE)
            << "fault " << static_cast<int>(miscount.fault) << " after " << miscount.readingsBefore;
        const uint32_t readings = CurrentStatus().measuredCounts;
        EXPECT_GT(readings, 0U) << "those of the line measurements before";
        EXPECT_LE(readings, miscount.readingsBefore);
        EXPECT_TRUE(AreTrueByIndex(sheet.scanner.Sheet(), readings));
        ASSERT_TRUE(host.Exit());
        ExpectNextSheetToSucceed(host);
    }
}

// Readings are filed by counting along the points, so one that no point asked for would move every later reading of
// the sheet onto another patch.
TEST(Fault, AReadingThatNoLineMeasurementAskedForIsFiledUnderNoPatch) {
    enum class Moment { BeforeTheFirstLine, AfterTheLastLine, AfterTheExit };
    const sim::Bytes stray =
        sim::Join({sim::Words({0x0305, 0, 0}), sim::Floats(sim::ReadingOf(cv::Vec3d(0.5, 0.5, 0.5)))});
    Host host;
    ASSERT_TRUE(host.Connect());
    uint32_t seed = 3;
    for (const Moment moment : {Moment::BeforeTheFirstLine, Moment::AfterTheLastLine, Moment::AfterTheExit}) {
        const sim::FedSheet sheet = Slipping(SmallChart(seed++));
        ASSERT_TRUE(host.Feed(sheet) && host.PreMeasure());
        if (moment == Moment::BeforeTheFirstLine) host.instrument.Send(stray);
        ASSERT_TRUE(host.Measure());
        if (moment == Moment::AfterTheLastLine) host.instrument.Send(stray);
        EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet())) << "sheet " << seed - 1;
        ASSERT_TRUE(host.Exit());
        if (moment == Moment::AfterTheExit) host.instrument.Send(stray);
    }
    ExpectNextSheetToSucceed(host);
}

/// A line of the scan, from the unit's own number for it.
sim::Bytes LineNotice(uint32_t line, uint8_t level) {
    constexpr size_t kPixelOffset = 10;
    sim::Bytes notice = sim::Words({0x0304, 0, line});
    notice.resize(kPixelOffset + ZR5_CIS_WIDTH, level);
    return notice;
}

// The bands are compared with the sheet's scan. A line far beyond it, or before it, must not make that scan another,
// nor stand for the lines of a band.
TEST(Fault, ALineThatTheUnitSendsBesideTheSheetLeavesItsScanAsItWas) {
    enum class Moment { DuringTheCapture, AfterTheCapture, AsTheMeasurementStarts, DuringTheFirstBand };
    struct Case {
        Moment moment;
        uint32_t line;
    };
    const Case cases[] = {{Moment::DuringTheCapture, ZR5_CIS_LINE_MAX - 1},
                          {Moment::AfterTheCapture, ZR5_CIS_LINE_MAX - 1},
                          {Moment::AfterTheCapture, 0},  // the sheet starts at line 40
                          {Moment::AsTheMeasurementStarts, ZR5_CIS_LINE_MAX - 1},
                          {Moment::AsTheMeasurementStarts, 0},
                          {Moment::DuringTheFirstBand, ZR5_CIS_LINE_MAX - 1}};
    for (const Case& stray : cases) {
        Host host;
        std::thread sender;
        host.onEvent = [&](const Event& event) {
            const sim::Bytes notice = LineNotice(stray.line, UINT8_MAX);
            const bool isDuring = (event.status == SDK_RUN_CAPTURE && stray.moment == Moment::DuringTheCapture) ||
                                  (event.status == SDK_RUN_MEASURE && stray.moment == Moment::DuringTheFirstBand);
            if (isDuring) {
                sender = std::thread([&host, notice] {
                    const auto isCapturing = [](const sim::BaseUnit& unit) {
                        return unit.CurrentStatus().motion == sim::Motion::Capturing;
                    };
                    if (host.instrument.Await(isCapturing, std::chrono::seconds(30))) host.instrument.Send(notice);
                });
            }
            if ((event.status == SDK_WAIT_CAPTURE_COMPLETION && stray.moment == Moment::AfterTheCapture) ||
                (event.status == SDK_RUN_MEASURE && stray.moment == Moment::AsTheMeasurementStarts))
                host.instrument.Send(notice);
        };
        ASSERT_TRUE(host.Connect());
        const sim::FedSheet sheet = Slipping(SmallChart());
        EXPECT_EQ(host.RunUntilItEnds(sheet), SDK_WAIT_MEASURE_COMPLETION) << "line " << stray.line;
        EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet())) << "line " << stray.line;
        if (sender.joinable()) sender.join();
    }
}

// A pre-measurement finds the patches in the lines of the sheet alone; a line sent before it must not shift them.
TEST(Fault, ALineThatTheUnitSendsBeforeAPreMeasuredSheetLeavesItsScanAsItWas) {
    Host host;
    const sim::FedSheet sheet = Slipping(SmallChart());
    ASSERT_TRUE(host.Connect() && host.Feed(sheet) && host.PreMeasure());
    host.instrument.Send(LineNotice(0, UINT8_MAX));  // the sheet starts at line 40
    ASSERT_TRUE(Eventually([] {
        std::vector<uint8_t> line(ZR5_CIS_WIDTH);
        uint32_t width = 0, size = 0;
        const uint32_t first = 0, bufferSize = ZR5_CIS_WIDTH;
        return JIG_GetImageDataSection(line.data(), &width, &size, &first, &first, &bufferSize) == ZR5_OK;
    }));
    ASSERT_TRUE(host.Measure());
    EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet()));
}

// A band whose pixels came the other way round would put each point in the wrong place.
TEST(Fault, ABandComesTheWayRoundOfItsSheetWhateverTheUnitSaysOfItselfMeanwhile) {
    struct Case {
        const char* name;
        uint8_t series;
        sim::ReplyFault reply;
    };
    constexpr uint8_t kUnmirrored = 0x99;
    constexpr size_t kSeriesOffset = 8;
    sim::Bytes otherSeries = sim::UnitMemory().factoryData;
    otherSeries[kSeriesOffset] = kUnmirrored;
    const Case cases[] = {
        {"a unit whose lines come straight, that leaves its factory data unread",
         kUnmirrored,
         {.command = 0x0001, .result = sim::kNotNow, .times = 100}},
        {"a unit whose lines come mirrored, that then claims the other series",
         sim::UnitMemory().factoryData[kSeriesOffset],
         {.command = 0x0001,
          .kind = sim::ReplyFault::Kind::Replaced,
          .message = sim::Join({sim::Words({0x0001, sim::kDone}), otherSeries}),
          .times = 100}},
    };
    for (const Case& unit : cases) {
        sim::InstrumentOptions options;
        options.memory.factoryData[kSeriesOffset] = unit.series;
        Host host(Host::Link::Network, options);
        host.onEvent = [&](const Event& event) {
            if (event.status == SDK_RUN_MEASURE) host.instrument.Plan(unit.reply);
        };
        ASSERT_TRUE(host.Connect());
        const sim::FedSheet sheet = Slipping(SmallChart());
        EXPECT_EQ(host.RunUntilItEnds(sheet), SDK_WAIT_MEASURE_COMPLETION) << unit.name;
        EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet())) << unit.name;
    }
}

// The files written beside a sheet are diagnostics, or spare memory: none of them may fail it.
TEST(Fault, ASheetReadsRightWhenTheDiskIsFull) {
    Host host;
    std::filesystem::create_directory("DebugImage");
    ASSERT_TRUE(host.Connect());
    const sim::FedSheet sheet = Slipping(SmallChart());
    {
        const FileSizeLimit limit;
        ASSERT_TRUE(host.RunSheet(sheet));
    }
    EXPECT_TRUE(AreTrueReadings(sheet.scanner.Sheet()));
    EXPECT_EQ(ZR5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_OK);
}

/// The reply to the position command with this line word; the one before a capture names the line behind the sheet.
sim::ReplyFault LineWord(uint32_t line) {
    const float head[] = {0, 0, 0};
    return {.command = 0x0104,
            .kind = sim::ReplyFault::Kind::Replaced,
            .message = sim::Join({sim::Words({0x0104, sim::kDone}), sim::Floats(head), sim::Words({line, 0})})};
}

TEST(Fault, AScanWithoutSomeOfItsLinesEndsTheSheet) {
    struct Case {
        const char* name;
        std::optional<sim::PlannedFault> fault;
        std::optional<sim::ReplyFault> reply;
        uint32_t status;
        uint32_t premeasurementError;
    };
    const Case cases[] = {
        {"lines lost in the capture",
         sim::PlannedFault{Fault::LoseLines, Phase::Capture},
         {},
         SDK_WAIT_ERROR_PREMEASURE,
         PREMEASURE_E_INVALID_INPUT_IMAGE},
        {"no line named", {}, LineWord(0), SDK_WAIT_ERROR_PREMEASURE, PREMEASURE_E_INVALID_INPUT_IMAGE},
        // The first band's section starts at the top of the sheet, above the band.
        {"lines lost in the first band",
         sim::PlannedFault{Fault::LoseLines, Phase::BandCapture},
         {},
         SDK_WAIT_ERROR_MEASURE,
         PREMEASURE_OK},
        {"lines lost in a later band",
         sim::PlannedFault{Fault::LoseLines, Phase::BandCapture, 1},
         {},
         SDK_WAIT_ERROR_MEASURE,
         PREMEASURE_OK},
    };
    for (const Case& scan : cases) {
        Host host;
        ASSERT_TRUE(host.Connect());
        if (scan.fault) host.instrument.Plan(*scan.fault);
        if (scan.reply) host.instrument.Plan(*scan.reply);
        ASSERT_EQ(host.RunUntilItEnds(Slipping(SmallChart())), scan.status) << scan.name;
        EXPECT_EQ(ZR5_GetPremeasurementError(nullptr, nullptr), scan.premeasurementError) << scan.name;
        ASSERT_TRUE(host.Exit());
        ExpectNextSheetToSucceed(host);
    }
}

// A unit whose sheet is taken out sends none of the readings or lines that it owes, and asks for the next sheet. It
// also ends the job of which the sheet is a page, which does not spare the host the page's end.
TEST(Fault, ASheetTakenOutWhileItIsMeasuredEndsInAMeasurementError) {
    using namespace std::chrono_literals;
    const auto isInALine = [](const sim::BaseUnit& unit) {
        return unit.CurrentStatus().motion == sim::Motion::Measuring && unit.Mechanics().MeasuredPoints().size() > 2;
    };
    struct Case {
        const char* name;
        std::function<bool(const sim::BaseUnit&)> isTheMoment;
        bool isPageOfAJob = false;
    };
    const Case cases[] = {
        {"in a line measurement", isInALine},
        {"in the capture of a band",
         [](const sim::BaseUnit& unit) { return unit.CurrentStatus().motion == sim::Motion::Capturing; }},
        {"a page of a job, in a line measurement", isInALine, true},
    };
    for (const Case& moment : cases) {
        // Slow enough that the operator comes in the middle of the motion.
        Host host(Host::Link::Network, {.timing = {.line = 1ms, .reading = 20ms}});
        std::thread attendant;
        host.onEvent = [&](const Event& event) {
            if (event.status != SDK_RUN_MEASURE || attendant.joinable()) return;
            attendant = std::thread([&] {
                if (host.instrument.Await(moment.isTheMoment, 30s)) host.instrument.ClearFault();
            });
        };
        ASSERT_TRUE(host.Connect());
        uint32_t jobID = 0;
        if (moment.isPageOfAJob) {
            ASSERT_EQ(ZR5_RegisterJob(&jobID, "PROFILE", Number(2), nullptr), ZR5_OK);
            ASSERT_TRUE(host.instrument.StartJob(jobID));
            ASSERT_TRUE(host.Await(SDK_WAIT_AUTHORITY));
        }
        const sim::FedSheet sheet = Slipping(SmallChart());
        EXPECT_EQ(host.RunUntilItEnds(sheet), SDK_WAIT_ERROR_MEASURE) << moment.name;
        EXPECT_THAT(host.Events().back(), testing::FieldsAre(SDK_WAIT_ERROR_MEASURE, jobID, 1, testing::_))
            << moment.name;
        EXPECT_TRUE(AreTrueByIndex(sheet.scanner.Sheet(), CurrentStatus().measuredCounts)) << moment.name;
        ASSERT_TRUE(host.Exit());
        ExpectNextSheetToSucceed(host);
        attendant.join();
    }
}

TEST(Fault, ASheetThatAnotherApplicationTakesOverLeavesNothingBehind) {
    Host host;
    host.instrument.Plan({Fault::NoAuthority, Phase::Measurement, kReadingsBeforeFault});
    ASSERT_TRUE(host.Connect() && host.Feed(Slipping(SmallChart())) && host.PreMeasure());
    ASSERT_EQ(ZR5_StartMeasurement2(Number(ZR5_SAMPLES_1), Number(0)), ZR5_OK);
    ASSERT_TRUE(host.Await(SDK_WAIT_NO_AUTHORITY));

    host.instrument.ClearFault();
    ASSERT_TRUE(host.Await(SDK_WAIT_AUTHORITY));
    ExpectNextSheetToSucceed(host);
}

// The keep-alive is off then. This takes the 30 s for which the library waits for the unit.
TEST(Fault, AUnitThatFallsSilentDuringTheCaptureIsGivenUp) {
    Host host;
    host.instrument.Plan({Fault::Silence, Phase::Capture});
    ASSERT_TRUE(host.Connect());
    EXPECT_EQ(host.RunUntilItEnds(Slipping(SmallChart())), SDK_WAIT_ERROR_COMMUNICATION);
}

TEST(Fault, AJamBetweenSheetsIsReportedUntilTheLinkIsLost) {
    Host host;
    host.instrument.Strike(Fault::Jam);
    ASSERT_EQ(ZR5_Connect(&host.Device(), "TEST HOST"), ZR5_OK);
    ASSERT_TRUE(host.Await(SDK_WAIT_ERROR_PAPERJAM) && host.Await(SDK_WAIT_ERROR_PAPERJAM));

    host.instrument.Strike(Fault::CutLink);
    ZR5_NetworkSetting setting;
    ASSERT_EQ(ZR5_GetNetworkSetting(&setting), ZR5_ERROR_COMMUNICATION);
    ASSERT_EQ(ZR5_ExitMeasurement(Number(0), nullptr), ZR5_OK);
    ASSERT_TRUE(host.Await(SDK_WAIT_ERROR_COMMUNICATION));

    const ZR5_DisplayImage result{};
    EXPECT_EQ(ZR5_ExitMeasurement(Number(1), &result), ZR5_ERROR_COMMUNICATION);
    EXPECT_EQ(ZR5_Disconnect(), ZR5_OK);
}

// The first event of each pair comes before the status has changed, so only the second can be ended.
TEST(Fault, AJamBetweenSheetsComesInPairsOfWhichTheSecondIsEnded) {
    constexpr size_t kExits = 4;
    Host host;
    std::vector<uint32_t> exits;
    host.onEvent = [&](const Event& event) {
        if (event.status == SDK_WAIT_ERROR_PAPERJAM && exits.size() < kExits)
            exits.push_back(ZR5_ExitMeasurement(Number(0), nullptr));
    };
    host.instrument.Strike(Fault::Jam);
    ASSERT_EQ(ZR5_Connect(&host.Device(), "TEST HOST"), ZR5_OK);
    for (size_t event = 0; event < kExits + 2; ++event) ASSERT_TRUE(host.Await(SDK_WAIT_ERROR_PAPERJAM)) << event;
    EXPECT_THAT(exits, testing::ElementsAre(ZR5_ERROR_WRONG_STATUS, ZR5_OK, ZR5_ERROR_WRONG_STATUS, ZR5_OK));
    ASSERT_TRUE(host.Recover(Fault::Jam));
}

TEST(Fault, AStopWhileNoSheetIsInAndAHandlerThatThrowsDoNoHarm) {
    Host host;
    host.onEvent = [](const Event& event) {
        if (event.status == SDK_RUN_FEED) throw std::runtime_error("the host's own trouble");
    };
    const uint8_t nextFeed = 0;
    ASSERT_TRUE(host.Connect());
    ASSERT_EQ(ZR5_StopMeasurement(&nextFeed), ZR5_OK);
    ASSERT_TRUE(host.Await(SDK_WAIT_CANCEL_COMPLETION));
    EXPECT_TRUE(Gives(ZR5_StopMeasurement(&nextFeed), ZR5_ERROR_WRONG_STATUS, 8066));
    ASSERT_TRUE(host.Exit());
    EXPECT_TRUE(host.Feed(Slipping(SmallChart())));
}

}  // namespace
