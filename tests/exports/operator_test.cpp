// The simulator's operator as a host meets it: sheet after sheet, a fault that clears in its own time, and a job that
// the host registers started at the panel.

#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <future>
#include <mutex>

#include "host.h"
#include "simulator/instrument/operator.h"

namespace {

using namespace std::chrono_literals;

/// The first thing that the operator says.
class FirstLine {
public:
    // The returned function keeps a pointer to this object, which must therefore outlive whoever
    // calls it; the tests declare it before the operator. Later lines are dropped, since a promise
    // takes only one value.
    std::function<void(const std::string&)> Taker() {
        return [this](const std::string& line) { std::call_once(once_, [&] { line_.set_value(line); }); };
    }
    // Can be called once for each object, because a promise hands out its future once. After 30
    // seconds without a line it gives "nothing", so the comparison fails with a readable text
    // instead of hanging.
    std::string Await() {
        std::future<std::string> line = line_.get_future();
        return line.wait_for(30s) == std::future_status::ready ? line.get() : "nothing";
    }

private:
    std::once_flag once_;
    std::promise<std::string> line_;
};

// Seeds count from 1 and the vector from 0: Sheets(3) holds the charts of seeds 1, 2 and 3 at 0, 1
// and 2. The tests' makeSheet subtracts 1 from its number for the same reason.
std::vector<sim::FedSheet> Sheets(uint32_t count) {
    std::vector<sim::FedSheet> sheets;
    for (uint32_t seed = 1; seed <= count; ++seed) sheets.push_back(Slipping(SmallChart(seed)));
    return sheets;
}

// Takes one sheet from feeding to its readings, which must match that very sheet, so the caller
// has to pass the one that the operator puts in next. The caller also calls Exit before the next
// sheet.
testing::AssertionResult MeasuresTruly(Host& host, const sim::FedSheet& sheet) {
    // The steps are wrapped as functions so that each runs only after the one before has
    // succeeded. A list of results would run all three at once, even after a failure.
    for (const std::function<testing::AssertionResult()>& step :
         {std::function([&] { return host.Await(SDK_WAIT_FEED_COMPLETION); }),
          std::function([&] { return host.PreMeasure(); }), std::function([&] { return host.Measure(); })}) {
        if (testing::AssertionResult done = step(); !done) return done;
    }
    return AreTrueReadings(sheet.scanner.Sheet());
}

TEST(Operator, PutsInSheetAfterSheetAndSaysWhenNoneIsLeft) {
    const std::vector<sim::FedSheet> sheets = Sheets(3);
    Host host;
    FirstLine said;
    // makeSheet refers to the sheets and say to the first line, so both are declared earlier and
    // are destroyed after the operator.
    const sim::Operator attendant(
        host.instrument,
        {.sheetCount = 3, .makeSheet = [&](int number) { return sheets.at(number - 1); }, .say = said.Taker()});
    ASSERT_TRUE(host.Connect());
    for (const sim::FedSheet& sheet : sheets) {
        ASSERT_TRUE(MeasuresTruly(host, sheet));
        ASSERT_TRUE(host.Exit());
    }
    // As this is the first line said, the comparison also shows that the operator was silent while
    // the three sheets went through.
    EXPECT_EQ(said.Await(), "No sheet is left to put in; the instrument waits for one.");
}

TEST(Operator, ClearsAFaultInItsOwnTimeAfterWhichTheNextSheetEndsWell) {
    const std::vector<sim::FedSheet> sheets = Sheets(2);
    Host host;
    // The jam strikes at 5 measured counts, which the status check below finds again, and is due
    // to be cleared 300 ms later.
    host.instrument.Plan(sim::PlannedFault{sim::Fault::Jam, sim::Phase::Measurement, 5, 300ms});
    const sim::Operator attendant(host.instrument,
                                  {.sheetCount = 2, .makeSheet = [&](int number) { return sheets.at(number - 1); }});
    ASSERT_TRUE(host.Connect());
    ASSERT_TRUE(host.Await(SDK_WAIT_FEED_COMPLETION) && host.PreMeasure());
    // Called directly rather than through host.Measure, because this measurement is meant to end
    // in the paper jam.
    ASSERT_EQ(ZR5_StartMeasurement2(Number(ZR5_SAMPLES_1), Number(0)), ZR5_OK);
    ASSERT_EQ(host.AwaitTurn(), SDK_WAIT_ERROR_PAPERJAM);
    EXPECT_EQ(CurrentStatus().measuredCounts, 5);

    const auto isJammed = [](const sim::BaseUnit& unit) { return unit.CurrentStatus().motion == sim::Motion::Jammed; };
    // The host does nothing here to clear the jam; it only watches the unit until the operator has
    // done so, for 30 seconds at most.
    EXPECT_TRUE(host.instrument.Await([&](const sim::BaseUnit& unit) { return !isJammed(unit); }, 30s));
    ASSERT_TRUE(host.Exit());
    // The jam used up the first sheet, so the readings must be those of the second.
    EXPECT_TRUE(MeasuresTruly(host, sheets[1]));
}

// A stop ends by itself as its sheet leaves. The operator who comes to clear it later finds the next sheet being read,
// and leaves it in.
TEST(Operator, ComesToClearAFaultAndTakesOutOnlyTheSheetThatItHolds) {
    for (const bool isEjectedMeanwhile : {false, true}) {
        std::vector<std::string> said;
        sim::BaseUnit unit({}, {}, [&](const std::string& line) { said.push_back(line); });
        const auto feed = [&] {
            unit.Mechanics().Load(std::make_shared<const sim::LoadedSheet>(Slipping(SmallChart())), sim::Tray::Single);
            ASSERT_EQ(unit.Mechanics().Feed(), sim::kDone);
        };
        // Planned before the sheet is fed, so that the fault is there when the feed phase begins.
        // The delay of 0 ms makes the clearing due by the next step.
        unit.Mechanics().Plan({sim::Fault::StopKey, sim::Phase::Feed, 0, 0ms});
        feed();
        unit.Step();  // strikes, and is due to be cleared at once
        ASSERT_EQ(unit.CurrentStatus().stop, sim::Stop::Key);
        // In the second round the stopped sheet leaves and another takes its place while the
        // clearing is still due. The next step must then not mistake the new sheet for the one
        // that was stopped.
        if (isEjectedMeanwhile) {
            ASSERT_EQ(unit.Mechanics().Eject(), sim::kDone);
            feed();
        }
        unit.Step();
        // Left alone, the stopped sheet is taken out and the operator says so. After the ejection
        // the new sheet stays in and nothing is said. The stop is gone either way.
        EXPECT_EQ(unit.Mechanics().HasSheet(), isEjectedMeanwhile);
        EXPECT_EQ(unit.CurrentStatus().stop, sim::Stop::None);
        const std::vector<std::string> clearing = {"Cleared the fault, and took out the sheet."};
        EXPECT_EQ(said, isEjectedMeanwhile ? std::vector<std::string>() : clearing);
    }
}

TEST(Operator, StartsARegisteredJobAtThePanelAndPutsInItsPagesAlone) {
    // One sheet more than the job has pages, so that an operator who went on feeding after the job
    // would be noticed at the end.
    const std::vector<sim::FedSheet> sheets = Sheets(3);
    Host host;
    FirstLine said;
    const sim::Operator attendant(host.instrument, {.sheetCount = 3,
                                                    .makeSheet = [&](int number) { return sheets.at(number - 1); },
                                                    .startsJobs = true,
                                                    .say = said.Taker()});
    ASSERT_TRUE(host.Connect());
    std::array<ZR5_DisplayImage, 2> pages{};
    uint32_t jobID = 0;
    ASSERT_EQ(ZR5_RegisterJob(&jobID, "PROFILE", Number(2), pages.data()), ZR5_OK);
    for (size_t page = 0; page < 2; ++page) {
        // No call here starts the job: once it is registered, the operator starts it at the panel,
        // and the host only answers the steps of each page.
        ASSERT_TRUE(MeasuresTruly(host, sheets[page])) << page;
        ASSERT_TRUE(host.Exit());
    }
    std::vector<uint32_t> measuredPages;
    for (const Event& event : host.Events()) {
        // Page numbers in events count from 1, unlike the loop above, so the two pages give 1, 2.
        // A page measured twice or out of order would break the match.
        if (event.status == SDK_RUN_MEASURE && event.jobID == jobID) measuredPages.push_back(event.pageNo);
    }
    EXPECT_THAT(measuredPages, testing::ElementsAre(1, 2));
    EXPECT_EQ(said.Await(), "Started job " + std::to_string(jobID) + " \"PROFILE\" of 2 pages at the panel.");
    EXPECT_EQ(host.instrument.Memory().jobs.at(0).state, sim::Job::State::Done);
    // The third sheet was still to be had, and yet no paper lies in the instrument.
    EXPECT_EQ(host.instrument.CurrentStatus().paper, sim::Paper::None);
}

}  // namespace
