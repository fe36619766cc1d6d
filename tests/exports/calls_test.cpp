// Single calls: what they refuse, and what they do between sheets.

#include <gmock/gmock.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <system_error>

#include "host.h"
#include "support/eventually.h"
#include "support/filesizelimit.h"
#include "support/hostchart.h"
#include "support/stalledport.h"

namespace {

using testing::Each;
using testing::ElementsAre;

/// Room for whatever a call may write.
struct Outputs {
    uint32_t number = 0;
    std::array<uint32_t, 3> position{};
    std::array<float, ZR5_RECORD_LENGTH> values{};
    DeviceListEntry device{};
    ZR5_Status status{};
    ZR5_NetworkSetting setting{};
    ZR5_JobList jobs{};
    ZR5_BarcodeData barcode{};
    ZR5_ChartCoordinate chart{};
    ZR5_PatchMeasurePoint point{};
    ZR5_ImageData image{};
    // The leading 1 is a count that ZR5_ClippingChart accepts, so that a call with these
    // rectangles gets past the argument check to the checks of connection and status.
    ZR5_ClipRects rects{1, {}};
};

// The library takes its numbers by pointer. A Number can stand wherever such a pointer is
// expected, and a temporary one lasts until the call has returned.
const Number kZero(0);
const Number kOne(1);

// No Host exists here, so nothing is connected. That the results are nevertheless argument errors
// shows that the arguments are checked before the connection.
TEST(Calls, RefuseNullPointersAndValuesOutOfRange) {
    Outputs out;
    const ZR5_ClipRects tooMany = {11, {}};
    const std::array results = {
        ZR5_GetDeviceList(nullptr, &out.number, kOne),
        ZR5_GetDeviceList(&out.device, &out.number, Number(101)),
        ZR5_Connect(nullptr, "HOST"),
        ZR5_Connect(&out.device, "HOST"),
        ZR5_TAConnect(&out.device, nullptr),
        ZR5_GetSystemInfo(nullptr),
        ZR5_GetStatus(nullptr),
        ZR5_GetNetworkSetting(nullptr),
        ZR5_SetNetworkSetting(nullptr),
        ZR5_RegisterJob(&out.number, nullptr, kOne, nullptr),
        ZR5_RegisterJob(&out.number, "JOB", Number(101), nullptr),
        ZR5_DeleteJob(nullptr),
        ZR5_DeleteJob(kZero),
        ZR5_GetJobList(nullptr),
        ZR5_StartPreMeasurement(nullptr, kOne, kOne),
        ZR5_StartPreMeasurement(Number(ZR5_PREMEASURE_MATRIX), kZero, nullptr),
        ZR5_GetCaptureResult(&out.number, nullptr, &out.number, nullptr),
        ZR5_StartPatchRecognition(nullptr, nullptr, nullptr, nullptr, nullptr),
        ZR5_GetPatchRecogResult(nullptr, &out.barcode, nullptr, nullptr),
        ZR5_GetPatchRecognitionResult2(nullptr, nullptr, nullptr),
        ZR5_MatchingChart(&out.chart, &out.point, nullptr, &out.chart),
        ZR5_ClippingChart(nullptr),
        ZR5_ClippingChart(&tooMany),
        ZR5_GetChartImage(&out.image, &out.point, nullptr),
        ZR5_GetMeasurePoint(&out.point, kZero),
        ZR5_StartMeasurement(kOne, kOne, nullptr),
        ZR5_StartMeasurement(kOne, Number(5), kZero),
        ZR5_StartMeasurement(kOne, Number(13), kZero),
        ZR5_StartMeasurement2(nullptr, kZero),
        ZR5_StopMeasurement(nullptr),
        ZR5_ExitMeasurement(nullptr, nullptr),
        ZR5_ExitMeasurement(kOne, nullptr),
        ZR5_SetOption(kZero, nullptr),
        ZR5_SetOption(kZero, Number(16)),
        ZR5_GetOption(Number(4), &out.number),
        ZR5_GetData(out.position.data(), out.values.data(), kOne, nullptr),
        ZR5_GetData(out.position.data(), out.values.data(), kOne, std::array{0, -2, 0}.data()),
        ZR5_CalculateData(out.values.data(), kOne, out.values.data(), Number(37)),
        ZR5_RegisterUserIlluminant(nullptr),
        ZR5_CreateChartImage(nullptr, &out.number, &out.number, &out.chart, nullptr, 1, 1, 0),
        ZR5_CreateBarcodeImage("code.png", &out.barcode, kZero, Number(6)),
    };
    EXPECT_THAT(results, Each(ZR5_ERROR_INVALID_ARGUMENT));

    // A chart id in lower-case letters is answered with a code of its own, 1009, instead of the
    // general argument error of the calls above.
    std::strcpy(out.barcode.chartId, "lower");
    EXPECT_TRUE(Gives(ZR5_CreateBarcodeImage("code.png", &out.barcode, kZero, Number(7)), 1009, 1009));
}

// A host that finds a file under the name that it gave takes it for a whole one.
TEST(Calls, ThatCannotWriteTheirWholeFileLeaveNoBrokenOne) {
    const ScratchDirectory directory;
    // The pixels alone take 100 x 100 x 3 = 30,000 bytes, more than the limit below lets a file
    // hold.
    const cv::Mat3b image(100, 100, cv::Vec3b(1, 2, 3));
    ZR5_BarcodeData barcode = PrintedBarcode();
    const std::function<uint32_t(const char*)> writes[] = {
        [&](const char* path) { return ZR5_WriteBmpFile(path, image.data, 100, 100, 1); },
        [&](const char* path) { return ZR5_CreateBarcodeImage(path, &barcode, kOne, Number(8)); },
    };
    // Has to be written before a FileSizeLimit exists, or the limit would apply to this file as
    // well.
    std::ofstream("old.bmp") << "old";
    for (const auto& write : writes) {
        const FileSizeLimit limit;
        EXPECT_NE(write("new.bmp"), ZR5_OK);
        // A failed write over an existing file has to leave the former contents in place, which
        // the comparison after the loop confirms.
        EXPECT_NE(write("old.bmp"), ZR5_OK);
    }
    EXPECT_EQ((std::ostringstream() << std::ifstream("old.bmp").rdbuf()).str(), "old");
    // The one file left is old.bmp: neither new.bmp nor any partly written file under another name
    // may remain.
    EXPECT_EQ(directory.Files().size(), 1);
}

TEST(Calls, EachHaveTheirCodesForNoConnectionAndForTheWrongStatus) {
    Outputs out;
    const uint8_t nextFeed = 0;
    // One table serves two passes: first without a connection, then with a sheet fed. The lambdas
    // hold out and nextFeed by reference, so both have to outlive the table.
    const struct {
        std::function<uint32_t()> call;
        uint32_t notConnected;
        uint32_t inStatus3;  ///< 0 where that is allowed.
    } kCases[] = {
        {[&] { return ZR5_GetStatus(&out.status); }, 8077, 0},
        {[&] { return ZR5_GetNetworkSetting(&out.setting); }, 8069, 0},
        {[&] { return ZR5_SetNetworkSetting(&out.setting); }, 8067, 8068},
        {[&] { return ZR5_RegisterJob(&out.number, "JOB", kOne, nullptr); }, 8071, 8072},
        {[&] { return ZR5_DeleteJob(kOne); }, 8073, 8074},
        {[&] { return ZR5_GetJobList(&out.jobs); }, 8075, 8076},
        {[&] { return ZR5_StartCapture(); }, 8013, 0},
        {[&] { return ZR5_StartPreMeasurement(kZero, nullptr, nullptr); }, 8045, 0},
        {[&] { return ZR5_GetCaptureResult(&out.number, &out.barcode, &out.number, nullptr); }, 8015, 8016},
        {[&] { return ZR5_StartPatchRecognition(kZero, nullptr, nullptr, nullptr, nullptr); }, 8023, 8024},
        {[&] { return ZR5_GetPatchRecogResult(&out.number, &out.barcode, nullptr, nullptr); }, 8078, 8079},
        {[&] { return ZR5_GetPatchRecognitionResult2(&out.number, nullptr, nullptr); }, 8084, 8085},
        {[&] { return ZR5_MatchingChart(&out.chart, &out.point, kOne, &out.chart); }, 8080, 8053},
        {[&] { return ZR5_ClippingChart(&out.rects); }, 8008, 8007},
        {[&] { return ZR5_GetChartImage(&out.image, nullptr, nullptr); }, 8081, 8052},
        {[&] { return ZR5_GetMeasurePoint(&out.point, kOne); }, 8082, 8062},
        {[&] { return ZR5_StartMeasurement(kOne, Number(12), kZero); }, 8047, 8046},
        {[&] { return ZR5_StartMeasurement2(kOne, kZero); }, 8017, 8018},
        {[&] { return ZR5_StopMeasurement(&nextFeed); }, 8065, 0},
        {[&] { return ZR5_ExitMeasurement(kZero, nullptr); }, 8009, 8050},
    };
    // The network settings can be changed over a serial link only; over the network the call would
    // end in ZR5_ERROR_NEEDS_USB and not reach the check of the status.
    Host host(Host::Link::Serial);
    for (const auto& gate : kCases) EXPECT_TRUE(Gives(gate.call(), ZR5_ERROR_NOT_CONNECTED, gate.notConnected));
    EXPECT_TRUE(Gives(ZR5_Disconnect(), ZR5_ERROR_DISCONNECT, 8054));

    ASSERT_TRUE(host.Connect() && host.Feed(Slipping(SmallChart())));
    for (const auto& gate : kCases) {
        // Calls allowed in this status are left out, not tried: ZR5_StartCapture or
        // ZR5_StopMeasurement would move the sheet on, and the later entries would meet another
        // status.
        if (gate.inStatus3 == 0) continue;
        EXPECT_TRUE(Gives(gate.call(), ZR5_ERROR_WRONG_STATUS, gate.inStatus3));
    }
    EXPECT_TRUE(Gives(ZR5_Disconnect(), ZR5_ERROR_WRONG_STATUS, 8064));
    // Handlers and panel images can be registered only while disconnected. The null arguments do
    // not matter here, as the connection is what the calls are refused for.
    EXPECT_TRUE(Gives(ZR5_RegisterDeviceEventHandler(nullptr), ZR5_ERROR_WHILE_CONNECTED, 8055));
    EXPECT_TRUE(Gives(ZR5_RegisterDisplayImage(nullptr, nullptr, nullptr), ZR5_ERROR_WHILE_CONNECTED, 8039));
}

TEST(Calls, CheckADefinitionAgainstItsLimitsAndItsMode) {
    // Rows default to 0 and columns are set to COLUMN_MAX, so the modes that work from a
    // definition can leave both out.
    const auto start = [](uint32_t mode, const ZR5_ChartCoordinate* definition, uint32_t rows = 0) {
        return ZR5_StartPatchRecognition(&mode, definition, nullptr, &rows, Number(COLUMN_MAX));
    };
    // Nothing is connected, so a request whose arguments hold still fails, but only at the later
    // connection check. That error therefore stands for accepted arguments.
    constexpr uint32_t kPassed = ZR5_ERROR_NOT_CONNECTED;
    ZR5_StartCapture();  // forgets the error of an earlier test
    ZR5_ChartCoordinate chart = DefinitionOf(SmallChart());
    // This is the least width accepted for the chart, 2200 + 9 * 650 = 8050. The decrement further
    // down makes it 8049, which is refused.
    chart.sheetWidth = 2200 + 9 * 650;
    EXPECT_EQ(start(RECOG_COORDINATE, &chart), kPassed);
    // The limits themselves are allowed: ROW_MAX rows by COLUMN_MAX columns pass.
    EXPECT_EQ(start(RECOG_MATRIX, nullptr, ROW_MAX), kPassed);
    // The automatic and definition modes refuse the very definition that the coordinate mode has
    // just accepted, while the coordinate mode cannot do without one. The extra parentheses keep
    // the macro from splitting its argument at the commas in the braces.
    EXPECT_THAT(
        (std::array{start(RECOG_AUTO, &chart), start(RECOG_DEFINITION, &chart), start(RECOG_COORDINATE, nullptr)}),
        Each(ZR5_ERROR_INVALID_ARGUMENT));
    --chart.sheetWidth;
    EXPECT_EQ(start(RECOG_COORDINATE, &chart), ZR5_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(ZR5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_OK);

    // Starts again from a whole definition, since the width above is now too small; the patch
    // count has to be the only thing wrong.
    chart = DefinitionOf(SmallChart());
    chart.allPatchCount = PATCH_MAX + 1;
    EXPECT_EQ(start(RECOG_COORDINATE, &chart), ZR5_ERROR_INVALID_ARGUMENT);
    // Without a connection no sheet awaits a recognition to hear of it.
    EXPECT_EQ(ZR5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_OK);
}

TEST(Calls, ThatARecognitionRefusesLeaveTheSheetToTheNextOne) {
    Host host;
    ASSERT_TRUE(host.Connect() && host.Feed(Slipping(SmallChart())) && host.Capture());
    const ZR5_ChartCoordinate withoutReference = DefinitionOf(SmallChart());
    ZR5_ChartCoordinate tooLarge = withoutReference;
    tooLarge.allPatchCount = PATCH_MAX + 1;
    const auto start = [](uint32_t mode, const ZR5_ChartCoordinate* definition, const uint32_t* rows = nullptr,
                          const uint32_t* columns = nullptr) {
        return ZR5_StartPatchRecognition(&mode, definition, nullptr, rows, columns);
    };
    // Leaves a known reason behind, too many patches, so that the loop below can tell whether an
    // unknown mode overwrites it.
    ASSERT_EQ(start(RECOG_AUTO, &tooLarge), ZR5_ERROR_INVALID_ARGUMENT);

    // A mode that does not exist is refused before anything is looked at, so the reason of the last refusal stands.
    for (const uint32_t unknown : {5U, 9U, UINT32_MAX}) {
        EXPECT_TRUE(Gives(start(unknown, nullptr), ZR5_ERROR_INVALID_ARGUMENT, 1001)) << unknown;
        EXPECT_EQ(ZR5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_E_DEFDATA_TOO_MANY_PATCHES) << unknown;
    }
    // Each entry uses a mode that exists but gives it arguments that do not fit. The text names
    // the entry in a failure message.
    const struct {
        const char* what;
        std::function<uint32_t()> call;
    } kRefused[] = {
        {"a matrix without columns", [&] { return start(RECOG_MATRIX, nullptr, kOne, nullptr); }},
        {"a matrix of 0 x 0", [&] { return start(RECOG_MATRIX, nullptr, kZero, kZero); }},
        {"a matrix too wide", [&] { return start(RECOG_MATRIX, nullptr, kOne, Number(COLUMN_MAX + 1)); }},
        {"a definition that is not given", [&] { return start(RECOG_DEFINITION, nullptr); }},
        {"coordinates without their definition", [&] { return start(RECOG_COORDINATE, nullptr); }},
        {"a combination without its definition", [&] { return start(RECOG_COMBINE, nullptr); }},
        {"a combination with neither picture nor colours", [&] { return start(RECOG_COMBINE, &withoutReference); }},
        {"a definition too large", [&] { return start(RECOG_AUTO, &tooLarge); }},
    };
    for (const auto& refused : kRefused)
        EXPECT_TRUE(Gives(refused.call(), ZR5_ERROR_INVALID_ARGUMENT, 1001)) << refused.what;

    // The refusals have not used up the captured sheet: the same capture can still be recognised,
    // and its success replaces the reason they left with PREMEASURE_OK.
    ASSERT_EQ(start(RECOG_AUTO, nullptr), ZR5_OK);
    ASSERT_TRUE(host.Await(SDK_WAIT_PATCHRECOG_COMPLETION));
    EXPECT_EQ(ZR5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_OK);
}

// A request that could not start a recognition now, for its arguments or for the status, tells the sheet nothing: the
// recognition under way ends as it would have.
TEST(Calls, ThatARecognitionRefusesWhileAnotherRunsLeaveThatOneAsItWas) {
    Host host;
    ZR5_ChartCoordinate tooLarge = DefinitionOf(SmallChart());
    tooLarge.allPatchCount = PATCH_MAX + 1;
    std::vector<testing::AssertionResult> refusals;
    // The handler makes its requests while the recognition runs but only collects their outcomes;
    // they are judged after the completion has been awaited.
    host.onEvent = [&](const Event& event) {
        if (event.status != SDK_RUN_PATCHRECOG) return;
        // The library waits for this handler before it takes the recognition's result.
        refusals.push_back(Gives(ZR5_StartPatchRecognition(Number(RECOG_AUTO), nullptr, nullptr, nullptr, nullptr),
                                 ZR5_ERROR_WRONG_STATUS, 8024));
        // Bad arguments are reported as such even in the wrong status, so the argument check comes
        // before the status check. The request above had valid arguments and therefore got as far
        // as the status.
        refusals.push_back(Gives(ZR5_StartPatchRecognition(Number(RECOG_AUTO), &tooLarge, nullptr, nullptr, nullptr),
                                 ZR5_ERROR_INVALID_ARGUMENT, 1001));
        refusals.push_back(Gives(ZR5_StartPatchRecognition(Number(RECOG_MATRIX), nullptr, nullptr, kZero, kZero),
                                 ZR5_ERROR_INVALID_ARGUMENT, 1001));
    };
    ASSERT_TRUE(host.Connect() && host.Feed(Slipping(SmallChart())) && host.Capture());
    ASSERT_EQ(ZR5_StartPatchRecognition(Number(RECOG_AUTO), nullptr, nullptr, nullptr, nullptr), ZR5_OK);
    ASSERT_TRUE(host.Await(SDK_WAIT_PATCHRECOG_COMPLETION));
    EXPECT_EQ(ZR5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_OK);
    // Three outcomes mean that the handler met the running status exactly once. Without this
    // check, a handler that was not called would leave an empty list and the loop would pass.
    ASSERT_EQ(refusals.size(), 3U);
    for (const testing::AssertionResult& refusal : refusals) EXPECT_TRUE(refusal);
}

// Whatever becomes of a request, the SDK log shows the reason that the library holds after it.
TEST(Calls, LogThePremeasurementErrorAfterEveryRecognitionRequest) {
    const ScratchDirectory directory;
    // The folder is what turns the logs on; without it no SDK log would be opened.
    std::filesystem::create_directory("DebugImage");
    std::filesystem::permissions("DebugImage", std::filesystem::perms::owner_all);
    // The second start of a sheet opens the log anew, and so opens it here.
    ZR5_StartCapture();
    ZR5_StartCapture();
    // Reads the log afresh on each call and counts the reports by their opening text. Every search
    // resumes one character after the last hit, so it moves on to the next report.
    const auto reportCount = [&] {
        const std::string log = directory.Read("$SDKLog_");
        size_t count = 0;
        for (size_t at = log.find("CQuillmarCore::GetPremeasurementError("); at != std::string::npos;
             at = log.find("CQuillmarCore::GetPremeasurementError(", at + 1))
            ++count;
        return count;
    };
    ASSERT_FALSE(directory.Files("$SDKLog_").empty());
    // The three requests fail at different checks: the automatic mode has valid arguments but no
    // connection, the definition mode lacks its definition, and mode 5 does not exist.
    for (const uint32_t mode : {uint32_t{RECOG_AUTO}, uint32_t{RECOG_DEFINITION}, 5U}) {
        const size_t before = reportCount();
        EXPECT_NE(ZR5_StartPatchRecognition(&mode, nullptr, nullptr, nullptr, nullptr), ZR5_OK) << mode;
        EXPECT_EQ(reportCount(), before + 1) << mode;
    }
}

/// So many months before today, as the head keeps a date.
sim::Bytes MonthsAgo(int months, std::optional<unsigned> day = std::nullopt) {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    // Counts months from year 0, so that going back over a year's end needs no special case. For
    // March 2024 and 11 months: 2024 * 12 + 2 - 11 = 24279, which is year 2023 with remainder 3,
    // April.
    const int month = (today.tm_year + 1900) * 12 + today.tm_mon - months;
    // Packs two decimal digits into one byte: 23 becomes 2 * 16 + 3 = 0x23. A date takes four such
    // bytes: century, year, month and day, so April 2023 starts 0x20, 0x23, 0x04.
    const auto bcd = [](int value) { return static_cast<uint8_t>(value / 10 * 16 + value % 10); };
    return {bcd(month / 1200), bcd(month / 12 % 100), bcd(month % 12 + 1), bcd(day.value_or(today.tm_mday))};
}

TEST(Connection, DatesANewHeadAndGivesNoticeOfAnOldOne) {
    // A head dated 1 January 2000 counts as new and receives today's date, while the other two
    // keep theirs. Day 31 makes the third as young as its month allows: seen from 1 March 2024, 31
    // March 2023 is 11 months and a day ago, which already brings the notice.
    const struct {
        sim::Bytes firstDay;
        uint32_t result;
        sim::Bytes afterwards;
    } kCases[] = {{{0x20, 0x00, 0x01, 0x01}, ZR5_OK, MonthsAgo(0)},
                  {MonthsAgo(11), ZR5_OK, MonthsAgo(11)},
                  {MonthsAgo(12, 31), ZR5_NOTICE_HEAD_OVER_11_MONTHS, MonthsAgo(12, 31)}};
    for (const auto& head : kCases) {
        Host host(Host::Link::Network, {.memory = {.head = {.firstMeasurementDay = head.firstDay}}});
        EXPECT_EQ(ZR5_TAConnect(&host.Device(), "FACTORY"), head.result);
        EXPECT_EQ(host.instrument.Memory().head.firstMeasurementDay, head.afterwards);
        EXPECT_EQ(host.instrument.Memory().applicationId, "FACTORY");
        // Connecting again while connected succeeds plainly, without repeating the notice, even
        // for the old head.
        EXPECT_EQ(ZR5_Connect(&host.Device(), "AGAIN"), ZR5_OK);
        EXPECT_EQ(CurrentStatus().level, 1);
    }
}

/// A text without a terminator, at the very end of readable memory: a look at one character more faults.
class TextAtTheEdge {
public:
    explicit TextAtTheEdge(std::string_view text)
        : m_pageSize(static_cast<size_t>(sysconf(_SC_PAGESIZE))),
          m_pages(mmap(nullptr, 2 * m_pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
        // The destructor does not run when the constructor throws, but a failed mapping leaves
        // nothing to release.
        if (m_pages == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
        char* const edge = static_cast<char*>(m_pages) + m_pageSize;
        // The second page becomes unreadable, so the first byte past the text faults. The text has
        // to fit into the one page before it.
        mprotect(edge, m_pageSize, PROT_NONE);
        // Copies from the last character to the first, downwards from the edge; base() then points
        // to the first character. For "AB", B goes to edge - 1, A to edge - 2, and m_text is edge
        // - 2.
        m_text = std::copy(text.rbegin(), text.rend(), std::reverse_iterator(edge)).base();
    }
    ~TextAtTheEdge() { munmap(m_pages, 2 * m_pageSize); }
    // The object owns its mapping; a copy would unmap the same pages a second time.
    TextAtTheEdge(const TextAtTheEdge&) = delete;
    TextAtTheEdge& operator=(const TextAtTheEdge&) = delete;

    // The result has no terminator, so it must not go to anything that looks for one, such as
    // strlen or a std::string made from the bare pointer.
    const char* Text() const { return m_text; }

private:
    // Has to be declared before m_pages, whose initialiser uses it: members are initialised in the
    // order of their declaration.
    size_t m_pageSize;
    void* m_pages;
    const char* m_text = nullptr;
};

TEST(Connection, ReadsNoMoreOfTheHostsTextsThanItUses) {
    Host host;
    // The text has exactly 20 characters and the job name 16, the most that are kept of each. The
    // library has to stop by count, since looking for a terminator after the last one would fault.
    const TextAtTheEdge applicationId("TWENTY LETTERS LONG.");
    const TextAtTheEdge jobName("SIXTEEN LETTERS.");
    ASSERT_EQ(ZR5_Connect(&host.Device(), applicationId.Text()), ZR5_OK);
    EXPECT_EQ(host.instrument.Memory().applicationId, "TWENTY LETTERS LONG.");
    ASSERT_TRUE(host.Await(SDK_WAIT_AUTHORITY));

    uint32_t jobID = 0;
    ASSERT_EQ(ZR5_RegisterJob(&jobID, jobName.Text(), kOne, nullptr), ZR5_OK);
    EXPECT_EQ(host.instrument.Memory().jobs.at(0).name, "SIXTEEN LETTERS.");
}

TEST(Connection, TakesAGarbledFirstReplyForAFaultOfTheLink) {
    using Kind = sim::ReplyFault::Kind;
    // Each entry pairs a way of connecting with a spoilt reply to its command, 0x0003 or 0x0009: a
    // reply that names another command, one that ends after its command, a refusal, and one of
    // seven bytes.
    const struct {
        uint32_t (*connect)(const DeviceListEntry*, const char*);
        sim::ReplyFault reply;
    } kCases[] = {
        {ZR5_Connect, {.command = 0x0003, .kind = Kind::Replaced, .message = sim::Words({0x0004, 0})}},
        {ZR5_Connect, {.command = 0x0003, .kind = Kind::Replaced, .message = sim::Words({0x0003})}},
        {ZR5_Connect, {.command = 0x0003, .result = sim::kNotNow}},
        {ZR5_TAConnect, {.command = 0x0009, .kind = Kind::Replaced, .message = {0x09, 0, 0, 0, 0, 0, 0}}},
    };
    for (const auto& garbled : kCases) {
        Host host;
        host.instrument.Plan(garbled.reply);
        EXPECT_EQ(garbled.connect(&host.Device(), "HOST"), ZR5_ERROR_COMMUNICATION) << ZR5_GetLastError();
    }
}

/// A unit that takes the connection, and then answers nothing that the library asks while connecting.
void Silence(sim::Instrument& instrument) {
    // The count of 1000 is meant to outlast repeated requests, so that the unit does not start to
    // answer while the test is running.
    for (const uint32_t command : {0x0000, 0x0001, 0x0003, 0x0216})
        instrument.Plan({.command = command, .kind = sim::ReplyFault::Kind::Missing, .times = 1000});
}

TEST(Connection, ToASilentUnitEndsAtOnceWhenTheHostDisconnects) {
    using namespace std::chrono_literals;
    Host host(Host::Link::Network, {.keepsRequests = true});
    Silence(host.instrument);
    // ZR5_Connect blocks until it succeeds or fails, so it runs on a thread of its own while this
    // one disconnects.
    auto connecting = std::async(std::launch::async, [&] { return ZR5_Connect(&host.Device(), "HOST"); });
    // Waits for the first request to arrive. A disconnection before the attempt is under way would
    // find nothing to end.
    ASSERT_TRUE(Eventually([&] { return !host.instrument.TakeRequests().empty(); }));

    const platform::TimePoint start = platform::Now();
    EXPECT_EQ(ZR5_Disconnect(), ZR5_OK);
    // The unit has taken the connection here, so the attempt ends in a communication error; where
    // no connection comes about, as in the next test, it is ZR5_ERROR_CONNECT.
    EXPECT_EQ(connecting.get(), ZR5_ERROR_COMMUNICATION);
    EXPECT_LT(platform::Now() - start, 10s) << "a third of a reply's time-out";
}

TEST(Connection, ThatNothingAnswersEndsAtOnceWhenTheHostDisconnects) {
    using namespace std::chrono_literals;
    const Host host;
    const StalledPort unit(sim::kPort);
    DeviceListEntry device = {.kind = ZR5_DEVICE_NETWORK, .address = {}, .identifier = {}};
    // std::string_view and std::string copy no terminator. Leaving out the last byte keeps the
    // zero from the initialiser there, however long the address is.
    unit.Address().copy(device.address, sizeof device.address - 1);
    auto connecting = std::async(std::launch::async, [&] { return ZR5_Connect(&device, "HOST"); });
    ASSERT_TRUE(Eventually([&] { return unit.IsBeingDialled(); }));

    const platform::TimePoint start = platform::Now();
    EXPECT_EQ(ZR5_Disconnect(), ZR5_OK);
    EXPECT_EQ(connecting.get(), ZR5_ERROR_CONNECT);
    EXPECT_LT(platform::Now() - start, 10s) << "a third of a connection's time-out";
    // The attempt that was broken off leaves no connection behind, so a second disconnection has
    // nothing to end.
    EXPECT_TRUE(Gives(ZR5_Disconnect(), ZR5_ERROR_DISCONNECT, 8054));
}

TEST(Connection, IsUndoneWhenTheUnitRefusesTheApplication) {
    Host host;
    // Spoils a single reply, so the first attempt fails and the second, with the same unit,
    // succeeds.
    host.instrument.Plan(sim::ReplyFault{.command = 0x0003, .result = sim::kNotNow});
    EXPECT_FALSE(host.Connect());
    ZR5_SystemInfo info{};
    // ZR5_GetSystemInfo succeeds without a connection too, so its result does not tell whether
    // there is one; the version fields do.
    EXPECT_EQ(ZR5_GetSystemInfo(&info), ZR5_OK);
    EXPECT_EQ(info.sdkVersion[0], 0);

    ASSERT_TRUE(host.Connect());
    EXPECT_EQ(ZR5_GetSystemInfo(&info), ZR5_OK);
    EXPECT_THAT(info.firmwareVersion, ElementsAre(1, 20, 34));
    const ZR5_NetworkSetting setting{};
    EXPECT_TRUE(Gives(ZR5_SetNetworkSetting(&setting), ZR5_ERROR_NEEDS_USB, 8083));
}

TEST(Settings, ReachTheUnitsNetworkSettingAndJobList) {
    Host host(Host::Link::Serial);
    ASSERT_TRUE(host.Connect());
    const ZR5_NetworkSetting named = {"10.0.0.x", {}};
    const ZR5_NetworkSetting written = {"10.0.0.7", {200, 100}};
    ZR5_NetworkSetting read{};
    EXPECT_TRUE(Gives(ZR5_SetNetworkSetting(&named), ZR5_ERROR_INVALID_ARGUMENT, 8019));
    ASSERT_EQ(ZR5_SetNetworkSetting(&written), ZR5_OK);
    ASSERT_EQ(ZR5_GetNetworkSetting(&read), ZR5_OK);
    // Compares whole structures, so the bytes behind the address text count as well; both sides
    // were initialised to zero there.
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);

    std::array<uint32_t, 3> ids{};
    // The name has 21 characters, of which the unit receives the first 16, "A NAME OF TWENTY".
    for (uint32_t& id : ids) ASSERT_EQ(ZR5_RegisterJob(&id, "A NAME OF TWENTY ONE!", Number(4), nullptr), ZR5_OK);
    EXPECT_EQ(host.instrument.Memory().jobs[0].name, "A NAME OF TWENTY");
    ASSERT_EQ(ZR5_DeleteJob(&ids[0]), ZR5_OK);
    ASSERT_TRUE(host.instrument.StartJob(ids[2]));
    ASSERT_TRUE(host.Await(SDK_WAIT_AUTHORITY));
    // The job has been started on the unit, and a started job cannot be deleted.
    EXPECT_EQ(ZR5_DeleteJob(&ids[2]), ZR5_ERROR_JOB_REFUSED);

    ZR5_JobList list{};
    ASSERT_EQ(ZR5_GetJobList(&list), ZR5_OK);
    // The list closes up after the deletion: of three jobs two remain, the second at index 0 with
    // state 0 and the started third at index 1 with state 3.
    EXPECT_THAT((std::array{list.count, list.jobs[0].state, list.jobs[1].state, list.jobs[1].jobID}),
                ElementsAre(2, 0, 3, ids[2]));
}

TEST(Settings, ShowTheHostsPanelImagesIn16Bits) {
    Host host;
    std::vector<uint8_t> bgr(size_t{3} * ZR5_PANEL_WIDTH * ZR5_PANEL_HEIGHT);
    // Pixels are stored blue, green, red, so bytes 0, 4 and 8 make the first pixel pure blue, the
    // second pure green and the third pure red.
    bgr[0] = bgr[4] = bgr[8] = 0xFF;
    ZR5_DisplayImage image = {"INSERT", "PAGE 1", 0, ZR5_PANEL_WIDTH, ZR5_PANEL_HEIGHT, 8, 0, bgr.data()};
    EXPECT_TRUE(Gives(ZR5_RegisterDisplayImage(&image, nullptr, nullptr), ZR5_ERROR_INVALID_ARGUMENT, 8048));
    image.bitCount = 24;
    // Registered before the connection exists; the unit has the image once connecting has
    // succeeded.
    ASSERT_EQ(ZR5_RegisterDisplayImage(&image, nullptr, nullptr), ZR5_OK);
    ASSERT_TRUE(host.Connect());

    const sim::Panel shown = host.instrument.Memory().panels.at(0);
    EXPECT_EQ(shown.line2, "PAGE 1");
    // Each pixel becomes 5 bits of red, 6 of green and 5 of blue, low byte first: blue 0x001F
    // gives 1F 00, green 0x07E0 gives E0 07, red 0xF800 gives 00 F8, and black gives two zeros.
    EXPECT_THAT(sim::Slice(shown.pixels, 0, 8), ElementsAre(0x1F, 0x00, 0xE0, 0x07, 0x00, 0xF8, 0, 0));

    image.pImage = nullptr;
    uint32_t jobID = 0;
    // An image without pixels is refused along with the job; the code is 8059 here, while a bad
    // panel image gave 8048 above.
    EXPECT_TRUE(Gives(ZR5_RegisterJob(&jobID, "JOB", kOne, &image), ZR5_ERROR_INVALID_ARGUMENT, 8059));
}

}  // namespace
