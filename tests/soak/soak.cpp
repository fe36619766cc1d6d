// A long run against the simulated instrument, started by hand through scripts/soak: many sheets, with a fault in
// every fifth, and many connections. Every reading must be the true one of the patch that it is given for, also
// after a fault that the unit does not report, and the process must end each round with the memory, threads,
// descriptors and temporary files with which it began.

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "host.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSheets = 100;
constexpr int kFaultEvery = 5;
constexpr int kConnections = 200;

/// Rounds after which the figures are first taken, once the caches and pools of the process are filled. The simulated
/// unit keeps the last pictures that it was shown, 250 kB each, two for each sheet and one for each connection.
constexpr int kWarmUpSheets = 21;
constexpr int kWarmUpConnections = 2 * static_cast<int>(sim::kPanelsKept);

// A sheet stopped in its capture may leave its picture held until the next one, so the figures of sheets are taken
// after those read whole.
static_assert(kWarmUpSheets % kFaultEvery != 0 && 2 * kWarmUpSheets > static_cast<int>(sim::kPanelsKept));

/// What the heap may gain after the warm-up, in kB: 80 sheets that each leaked 13 kB would pass it.
constexpr long kHeapSlack = 1024;

struct Resources {
    long heapKb = 0;      ///< Allocated and not freed.
    long residentKb = 0;  ///< Also what the allocator keeps for later, which is not checked.
    size_t threads = 0;
    size_t descriptors = 0;
    size_t temporaryFiles = 0;
};

size_t CountEntries(const fs::path& folder) {
    std::error_code error;
    size_t count = 0;
    for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::end(entry);
         entry.increment(error))
        count += entry->is_regular_file() ? 1 : 0;
    return count;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

/// The library's temporary files go to $TMP, which the soak points at a folder of its own, or to the working folder.
Resources Measure(const fs::path& temporaryFolder) {
    const struct mallinfo2 heap = mallinfo2();
    return {.heapKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024),
            .residentKb = ResidentKb(),
            .threads = static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/task"), {})),
            .descriptors = static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {})),
            .temporaryFiles = CountEntries(temporaryFolder) + CountEntries(fs::current_path())};
}

std::ostream& operator<<(std::ostream& stream, const Resources& resources) {
    return stream << resources.heapKb << " kB on the heap, " << resources.residentKb << " kB resident, "
                  << resources.threads << " threads, " << resources.descriptors << " descriptors, "
                  << resources.temporaryFiles << " temporary files";
}

testing::AssertionResult HasNotGrown(const Resources& before, const Resources& after) {
    if (after.heapKb <= before.heapKb + kHeapSlack && after.threads <= before.threads &&
        after.descriptors <= before.descriptors && after.temporaryFiles <= before.temporaryFiles)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "from " << before << " to " << after;
}

struct FaultCase {
    sim::Fault fault;
    uint32_t status;
    std::optional<sim::Phase> phase = {};  ///< Without one, any of kPhases.
};

constexpr FaultCase kFaults[] = {
    {sim::Fault::Jam, SDK_WAIT_ERROR_PAPERJAM},
    {sim::Fault::CoverOpen, SDK_WAIT_ERROR_COVEROPEN},
    {sim::Fault::Fatal, SDK_WAIT_ERROR_FATAL},
    {sim::Fault::StopKey, SDK_WAIT_CANCEL_COMPLETION},
    {sim::Fault::SensorError, SDK_WAIT_ERROR_SENSOR},
    {sim::Fault::CutLink, SDK_WAIT_ERROR_COMMUNICATION},
    // Those that the unit does not own up to.
    {sim::Fault::LoseReading, SDK_WAIT_ERROR_MEASURE, sim::Phase::Measurement},
    {sim::Fault::RepeatReading, SDK_WAIT_ERROR_MEASURE, sim::Phase::Measurement},
    {sim::Fault::LoseLines, SDK_WAIT_ERROR_PREMEASURE, sim::Phase::Capture},
};
constexpr sim::Phase kPhases[] = {sim::Phase::Feed, sim::Phase::Capture, sim::Phase::Measurement};

/// A miscounted reading spoils the readings of its whole line measurement, which are then not given.
bool IsMiscount(sim::Fault fault) { return fault == sim::Fault::LoseReading || fault == sim::Fault::RepeatReading; }

uint32_t Seed() {
    const char* given = std::getenv("ZR5_SOAK_SEED");
    return given != nullptr ? static_cast<uint32_t>(std::strtoul(given, nullptr, 10)) : std::random_device()();
}

class Soak : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(temporaryFolder_);
        setenv("TMP", temporaryFolder_.c_str(), 1);
        std::cout << "Seed " << seed_ << " (ZR5_SOAK_SEED repeats it)\n";
    }

    void TearDown() override {
        unsetenv("TMP");
        fs::remove_all(temporaryFolder_);
    }

    Resources Now() const { return Measure(temporaryFolder_); }

    void Report(const char* round, int count) const {
        std::cout << round << ' ' << count << ": " << Now() << std::endl;
    }

    const uint32_t seed_ = Seed();
    std::mt19937 random_{seed_};
    const fs::path temporaryFolder_ = fs::temp_directory_path() / ("zr5-soak-" + std::to_string(getpid()));
};

TEST_F(Soak, ReadsEverySheetRightWithAFaultInEveryFifth) {
    Host host;
    ASSERT_TRUE(host.Connect());
    Resources warm;
    Resources latest;
    int faults = 0;
    for (int sheetNo = 1; sheetNo <= kSheets; ++sheetNo) {
        const sim::FedSheet sheet = Slipping(SmallChart(sheetNo));
        if (sheetNo % kFaultEvery == 0) {
            const FaultCase& fault = kFaults[std::uniform_int_distribution<size_t>(0, std::size(kFaults) - 1)(random_)];
            const sim::Phase phase = fault.phase.value_or(
                kPhases[std::uniform_int_distribution<size_t>(0, std::size(kPhases) - 1)(random_)]);
            const int readings = phase == sim::Phase::Measurement ? std::uniform_int_distribution(0, 44)(random_) : 0;
            host.instrument.Plan({fault.fault, phase, readings});
            ASSERT_EQ(host.RunUntilItEnds(sheet), fault.status) << "sheet " << sheetNo;
            const uint32_t measured = CurrentStatus().measuredCounts;
            if (IsMiscount(fault.fault))
                EXPECT_LE(measured, static_cast<uint32_t>(readings)) << "sheet " << sheetNo;
            else
                EXPECT_EQ(measured, static_cast<uint32_t>(readings)) << "sheet " << sheetNo;
            ASSERT_TRUE(AreTrueByIndex(sheet.scanner.Sheet(), measured)) << "sheet " << sheetNo;
            ASSERT_TRUE(host.Recover(fault.fault)) << "sheet " << sheetNo;
            ++faults;
        } else {
            ASSERT_TRUE(host.RunSheet(sheet)) << "sheet " << sheetNo;
            ASSERT_TRUE(AreTrueReadings(sheet.scanner.Sheet())) << "sheet " << sheetNo;
            ASSERT_TRUE(host.Exit()) << "sheet " << sheetNo;
            host.ForgetAwaitedEvents();
            if (sheetNo == kWarmUpSheets) warm = Now();
            if (sheetNo > kWarmUpSheets) latest = Now();
        }
        if (sheetNo % 10 == 0) Report("Sheet", sheetNo);
    }
    std::cout << kSheets << " sheets read, " << faults << " of them struck by a fault\n";
    EXPECT_TRUE(HasNotGrown(warm, latest));
}

TEST_F(Soak, ConnectsAndDisconnectsWithoutLeaking) {
    Host host;
    Resources warm;
    Resources latest;
    for (int connection = 1; connection <= kConnections; ++connection) {
        ASSERT_TRUE(host.Connect()) << "connection " << connection;
        host.ForgetAwaitedEvents();
        // Taken while connected: the simulated unit closes its end of a connection on a thread of its own, a moment
        // after the library has hung up.
        if (connection == kWarmUpConnections) warm = Now();
        latest = Now();
        if (connection % 50 == 0) Report("Connection", connection);
        ASSERT_EQ(ZR5_Disconnect(), ZR5_OK) << "connection " << connection;
    }
    EXPECT_TRUE(HasNotGrown(warm, latest));
}

}  // namespace
