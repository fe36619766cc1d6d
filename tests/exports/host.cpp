/*
 * Runs the library against a simulated instrument and compares what it reads with what was
 * printed. The library's event callback finds the living Host through a global pointer and appends
 * each event to a record under a mutex. The waiting methods read that record through one shared
 * cursor, so an event that one wait has passed over is not seen by the next. A step makes its
 * call, fails at once if it is refused, and otherwise waits for the status that ends it. The free
 * functions at the end fetch readings by index or by position and compare them with the ink of the
 * simulated patch.
 */
#include "host.h"

#include <array>
#include <cstring>
#include <set>

#include "support/eventually.h"

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

namespace {

/// Enough for a recognition under a sanitizer on a busy machine.
constexpr std::chrono::minutes kPatience{8};

using Position = std::array<uint32_t, 3>;

// The event callback has no parameter for a context, so Handle finds its object here. A second
// living Host would take over the first one's events.
Host* gHost = nullptr;

// Relies on the numeric order of the status codes: everything from SDK_WAIT_MEASURE_COMPLETION up
// ends a sheet, except the patch count notice, which has a higher number but comes while the
// measurement still runs.
bool EndsSheet(uint32_t status) { return status >= SDK_WAIT_MEASURE_COMPLETION && status != SDK_NOTYFY_PATCHCOUNT; }

Position PositionOf(const sim::Patch& patch) {
    return {uint32_t(patch.area), uint32_t(patch.row), uint32_t(patch.col)};
}

std::vector<sim::Patch>::const_iterator FindPatch(const sim::PrintedSheet& sheet, const Position& position) {
    return std::ranges::find(sheet.Patches(), position, PositionOf);
}

/// Whether the image cannot tell `patch` from the empty end of a short last row or column: it is bare paper, and so
/// is every place from it to the edge of its area, along the last row or up the last column. The recognition leaves
/// such a run out, as it leaves out a whole border row of paper.
bool MayBeLeftOut(const sim::PrintedSheet& sheet, const sim::Patch& patch) {
    const sim::AreaDesign& area = sheet.Design().areas.at(patch.area);
    const auto isPaperToTheEdge = [&](int rowStep, int colStep) {
        // The walk begins at the patch itself, so a tinted patch fails at once. In an area of 5 x
        // 9, the patch in row 4, column 7 is followed through columns 7 and 8.
        for (int row = patch.row, col = patch.col; row < area.rows && col < area.cols; row += rowStep, col += colStep) {
            const auto printed = FindPatch(sheet, {uint32_t(patch.area), uint32_t(row), uint32_t(col)});
            if (printed != sheet.Patches().end() && printed->ink != sim::kNoInk) return false;  // else an empty place
        }
        return true;
    };
    // The corner patch belongs to both the last row and the last column, and its run is itself
    // alone. A patch elsewhere is not excused, whatever its ink.
    return (patch.row == area.rows - 1 && isPaperToTheEdge(0, 1)) ||
           (patch.col == area.cols - 1 && isPaperToTheEdge(1, 0));
}

AssertionResult IsTrueReading(const sim::PrintedSheet& sheet, const sim::Reading& reading, const Position& position) {
    const auto patch = FindPatch(sheet, position);
    if (patch == sheet.Patches().end()) return AssertionFailure() << "no patch " << testing::PrintToString(position);
    const double error = cv::norm(reading, sim::ReadingOf(patch->ink), cv::NORM_INF);
    if (error < 1e-5) return AssertionSuccess();
    return AssertionFailure() << "patch " << testing::PrintToString(position) << " is off by " << error;
}

/// ZR5_GetData's result.
uint32_t GetReading(const std::array<int32_t, 3>& wanted, sim::Reading& reading, Position& position) {
    // The output form is a setting of the library, not an argument of ZR5_GetData, so it is set
    // before each fetch, whatever a test chose earlier.
    ZR5_SetOption(Number(ZR5_OPTION_OUTPUT), Number(ZR5_OUTPUT_RECORD));
    return ZR5_GetData(position.data(), reading.data(), Number(reading.size()), wanted.data());
}

AssertionResult NoReading(uint32_t result, const std::array<int32_t, 3>& wanted) {
    return AssertionFailure() << "error " << result << ", " << ZR5_GetLastError() << " for "
                              << testing::PrintToString(wanted);
}

}  // namespace

ZR5_BarcodeData PrintedBarcode() {
    // Zeroed first, because a test compares the whole record byte by byte with the one that was
    // read, including the fields left unset here.
    ZR5_BarcodeData barcode{};
    std::memcpy(barcode.deviceName, "ZR-5", 4);
    std::strcpy(barcode.formatCode, "010");
    std::strcpy(barcode.chartId, "PRESS-7");
    barcode.pageCount = barcode.pageNo = barcode.areaCount = 1;
    barcode.areas[0] = {5, 9, 45};
    return barcode;
}

Host::Host(Link link, sim::InstrumentOptions options) : instrument(std::move(options)) {
    // Must come before the handler is registered, since Handle uses the pointer without a check.
    gHost = this;
    device_.kind = link == Link::Serial ? ZR5_DEVICE_USB : ZR5_DEVICE_NETWORK;
    const std::string address = link == Link::Serial ? instrument.ServeTerminal() : instrument.ServeTcp();
    // std::string::copy writes no terminator. The record is zeroed and its last byte is left
    // alone, so even an address that is cut short stays terminated.
    address.copy(device_.address, sizeof device_.address - 1);
    ZR5_RegisterDeviceEventHandler(Handle);
}

Host::~Host() {
    instrument.Strike(sim::Fault::CutLink);
    // A test may end in the middle of a step, so leaving and disconnecting are tried again until
    // the library no longer answers that the status is wrong. Any other answer ends the wait.
    EXPECT_TRUE(Eventually([] {
        ZR5_ExitMeasurement(Number(0), nullptr);
        return ZR5_Disconnect() != ZR5_ERROR_WRONG_STATUS;
    }));
    // Removed while the members still exist, because Handle locks the mutex and appends to the
    // record.
    ZR5_RegisterDeviceEventHandler(nullptr);
    ZR5_RegisterDisplayImage(nullptr, nullptr, nullptr);
    // Goes through the options by number up to ZR5_OPTION_OUTPUT, which GetReading changes. An
    // option with a higher number would keep its value for the next test.
    for (uint32_t option = 0; option <= ZR5_OPTION_OUTPUT; ++option) ZR5_SetOption(&option, Number(0));
}

void Host::Handle(uint32_t status, uint32_t jobID, uint32_t pageNo, uint32_t measuredCounts) {
    const Event event = {status, jobID, pageNo, measuredCounts};
    // Called without the lock, so a test's handler may itself call Events(). As the event is
    // recorded only afterwards, whoever awaits it finds the handler's work done.
    if (gHost->onEvent) gHost->onEvent(event);
    const std::scoped_lock lock(gHost->mutex_);
    gHost->events_.push_back(event);
    gHost->arrived_.notify_all();
}

std::optional<uint32_t> Host::NextEvent() {
    std::unique_lock lock(mutex_);
    // The condition is tested before the first sleep, so an event that came before the call is
    // returned at once.
    if (!arrived_.wait_for(lock, kPatience, [this] { return awaited_ < events_.size(); })) return std::nullopt;
    return events_[awaited_++].status;
}

AssertionResult Host::Await(uint32_t status) {
    while (const std::optional<uint32_t> event = NextEvent()) {
        // Tested before EndsSheet, because the awaited status may itself be one that ends a sheet,
        // such as SDK_WAIT_MEASURE_COMPLETION.
        if (*event == status) return AssertionSuccess();
        if (EndsSheet(*event))
            return AssertionFailure() << "event " << *event << " before " << status << ", pre-measurement error "
                                      << ZR5_GetPremeasurementError(nullptr, nullptr);
    }
    return AssertionFailure() << "no event " << status << " in status " << CurrentStatus().sdkStatus;
}

uint32_t Host::AwaitTurn() {
    while (const std::optional<uint32_t> event = NextEvent()) {
        if (EndsSheet(*event) || *event == SDK_WAIT_FEED_COMPLETION || *event == SDK_WAIT_CAPTURE_COMPLETION ||
            *event == SDK_WAIT_PATCHRECOG_COMPLETION)
            return *event;
    }
    // Stands for silence: no event came within kPatience. RunUntilItEnds has no step for this
    // status and so returns it.
    return SDK_WAIT_NO_AUTHORITY;
}

std::vector<Event> Host::Events() const {
    const std::scoped_lock lock(mutex_);
    return events_;
}

void Host::ForgetAwaitedEvents() {
    const std::scoped_lock lock(mutex_);
    // The cursor moves back by as many events as are erased and so still points at the same one.
    // With 11 recorded and 9 awaited, 2 remain and the next is at index 0.
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(awaited_));
    awaited_ = 0;
}

AssertionResult Host::AwaitAfter(uint32_t callResult, uint32_t status) {
    if (callResult != ZR5_OK) return AssertionFailure() << "refused: " << callResult << ", " << ZR5_GetLastError();
    return Await(status);
}

AssertionResult Host::Connect() { return AwaitAfter(ZR5_Connect(&device_, "TEST HOST"), SDK_WAIT_AUTHORITY); }

AssertionResult Host::Feed(const sim::FedSheet& sheet) {
    // The sheet goes into the instrument and not through the library, so there is no call result
    // to check, only the event.
    instrument.InsertSheet(sheet);
    return Await(SDK_WAIT_FEED_COMPLETION);
}

AssertionResult Host::PreMeasure() {
    return AwaitAfter(ZR5_StartPreMeasurement(Number(ZR5_PREMEASURE_AUTO), nullptr, nullptr),
                      SDK_WAIT_PATCHRECOG_COMPLETION);
}

AssertionResult Host::Capture() { return AwaitAfter(ZR5_StartCapture(), SDK_WAIT_CAPTURE_COMPLETION); }

AssertionResult Host::Measure(uint32_t type, uint32_t mode, uint32_t notice) {
    return AwaitAfter(ZR5_StartMeasurement(&type, &mode, &notice), SDK_WAIT_MEASURE_COMPLETION);
}

AssertionResult Host::Exit() { return AwaitAfter(ZR5_ExitMeasurement(Number(0), nullptr), SDK_WAIT_AUTHORITY); }

AssertionResult Host::RunSheet(const sim::FedSheet& sheet) {
    if (AssertionResult fed = Feed(sheet); !fed) return fed;
    if (AssertionResult recognised = PreMeasure(); !recognised) return recognised;
    return Measure();
}

uint32_t Host::RunUntilItEnds(const sim::FedSheet& sheet) {
    instrument.InsertSheet(sheet);
    for (;;) {
        // A step is refused when the fault has struck meanwhile.
        switch (const uint32_t status = AwaitTurn()) {
            case SDK_WAIT_FEED_COMPLETION: ZR5_StartCapture(); break;
            case SDK_WAIT_CAPTURE_COMPLETION:
                ZR5_StartPatchRecognition(Number(RECOG_AUTO), nullptr, nullptr, nullptr, nullptr);
                break;
            case SDK_WAIT_PATCHRECOG_COMPLETION: ZR5_StartMeasurement2(Number(ZR5_SAMPLES_1), Number(1)); break;
            // A sheet without a fault also ends here, with SDK_WAIT_MEASURE_COMPLETION.
            default: return status;
        }
    }
}

AssertionResult Host::Recover(std::optional<sim::Fault> fault) {
    instrument.ClearFault();
    if (fault == sim::Fault::CutLink) {
        if (ZR5_ExitMeasurement(Number(0), nullptr) != ZR5_OK || ZR5_Disconnect() != ZR5_OK)
            return AssertionFailure() << "no disconnection after a cut link: " << ZR5_GetLastError();
        return Connect();
    }
    ZR5_NetworkSetting setting;  // an exchange, by whose end the library has heard that the fault is gone
    if (ZR5_GetNetworkSetting(&setting) != ZR5_OK) return AssertionFailure() << "no exchange: " << ZR5_GetLastError();
    return Exit();
}

AssertionResult Gives(uint32_t result, uint32_t group, uint32_t code) {
    // The call under test was made while the arguments were evaluated, so the last error is read
    // directly after it.
    if (result == group && ZR5_GetLastError() == code) return AssertionSuccess();
    return AssertionFailure() << "gave " << result << " for " << ZR5_GetLastError();
}

ZR5_Status CurrentStatus() {
    ZR5_Status status{};
    ZR5_GetStatus(&status);
    return status;
}

sim::SheetDesign SmallChart(uint32_t seed) {
    const sim::AreaDesign area = {.origin = {22, 45}, .rows = 5, .cols = 9, .patchSize = {6.5, 6.5}};
    return {.size = sim::kA6, .areas = {area}, .seed = seed};
}

sim::FedSheet Slipping(const sim::SheetDesign& design, int quarterTurns) {
    return {.scanner = sim::Scanner(design, {.skew = 1.2, .quarterTurns = quarterTurns}),
            .slipAtStart = {.shift = {-0.3, -0.5}},
            .slipAtEnd = {.shift = {2, 4.5}, .turn = 0.2}};
}

AssertionResult AreTrueByIndex(const sim::PrintedSheet& sheet, size_t count) {
    std::set<Position> named;
    for (size_t index = 0; index < count; ++index) {
        sim::Reading reading{};
        Position position{};
        // With -1 for row and column, the first number is an index into the readings, and the
        // library fills in the position of the patch it read.
        const std::array<int32_t, 3> wanted = {int32_t(index), -1, -1};
        if (const uint32_t result = GetReading(wanted, reading, position); result != ZR5_OK)
            return NoReading(result, wanted);
        if (AssertionResult isTrue = IsTrueReading(sheet, reading, position); !isTrue) return isTrue << " by index";
        // Without this, one true reading given again and again would pass. When `count` is the
        // number of patches, distinct positions also mean that none is missing.
        if (!named.insert(position).second) return AssertionFailure() << "reading " << index << " repeats a patch";
    }
    return AssertionSuccess();
}

AssertionResult AreTrueReadings(const sim::PrintedSheet& sheet, size_t count) {
    // The default count is SIZE_MAX, and std::span::first must not be asked for more than there
    // is.
    count = std::min(count, sheet.Patches().size());
    size_t leftOut = 0;
    for (const sim::Patch& patch : std::span(sheet.Patches()).first(count)) {
        sim::Reading reading{};
        Position position{};
        const std::array<int32_t, 3> wanted = {patch.area, patch.row, patch.col};
        const uint32_t result = GetReading(wanted, reading, position);
        if (result == ZR5_ERROR_NO_READING && MayBeLeftOut(sheet, patch)) {
            ++leftOut;
            continue;
        }
        if (result != ZR5_OK) return NoReading(result, wanted);
        if (AssertionResult isTrue = IsTrueReading(sheet, reading, PositionOf(patch)); !isTrue) return isTrue;
    }
    // Patches without a reading take up no index: with 45 patches and one left out, the indices
    // run from 0 to 43.
    return AreTrueByIndex(sheet, count - leftOut);
}
