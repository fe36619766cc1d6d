/*
 * Runs one thread that waits on the instrument, picks a single task from the unit's state and
 * carries it out, over and over until the destructor stops it. NextTask is evaluated inside the
 * wait and only decides; Do acts through the instrument's own calls once the wait is over. The
 * sheet counters and the announcement flag are used by that thread alone, so only the stop flag is
 * atomic.
 */
#include "simulator/instrument/operator.h"

#include <algorithm>
#include <chrono>

namespace sim {
namespace {

using namespace std::chrono_literals;

/// So many sheets wait in the feeder, so that it never runs dry in the middle of a stack, and the scans of a long
/// stack are not all in memory at once.
constexpr size_t kSheetsAhead = 2;

bool IsAskingForSheet(const BaseUnit& unit) {
    return unit.CurrentStatus().motion == Motion::AwaitingSheet && unit.Mechanics().SheetsWaiting() == 0;
}

bool HasWaitingJob(const BaseUnit& unit) {
    const std::vector<Job>& jobs = unit.Memory().jobs;
    return std::any_of(jobs.begin(), jobs.end(), [](const Job& job) { return job.state == Job::State::Waiting; });
}

}  // namespace

// The thread uses the other members as soon as it starts, so attendant_ must stay the last member
// declared.
Operator::Operator(Instrument& instrument, OperatorOptions options)
    : instrument_(instrument), options_(std::move(options)), attendant_([this] { Attend(); }) {}

// The flag is set before the wake, so that the woken predicate sees it and the join can end.
Operator::~Operator() {
    isStopping_ = true;
    instrument_.Wake();
    attendant_.join();
}

void Operator::Attend() {
    while (!isStopping_) {
        Task task = Task::None;
        instrument_.Await(
            [&](const BaseUnit& unit) {
                task = NextTask(unit);
                return isStopping_ || task != Task::None;
            },
            1h);
        Do(task);
    }
}

Operator::Task Operator::NextTask(const BaseUnit& unit) {
    const bool isAsking = IsAskingForSheet(unit);
    // Falls back to false once the unit stops asking, so the next unanswered request is announced
    // again.
    hasSaidNoneIsLeft_ &= isAsking;
    const bool hasSheets = sheetsPutIn_ < options_.sheetCount;
    const bool owesSheet = options_.startsJobs ? pagesOwed_ > 0 : hasSheets;
    if (owesSheet && unit.Mechanics().SheetsWaiting() < kSheetsAhead) return Task::PutInSheet;
    if (options_.startsJobs && isAsking && unit.CurrentStatus().jobId == 0 && HasWaitingJob(unit))
        return Task::StartJob;
    if (isAsking && !hasSheets && !hasSaidNoneIsLeft_) return Task::SayNoneIsLeft;
    return Task::None;
}

void Operator::Do(Task task) {
    switch (task) {
        case Task::None: return;
        case Task::PutInSheet:
            instrument_.LoadFeeder({options_.makeSheet(++sheetsPutIn_)});
            // Without startsJobs nothing is owed, and the lower bound keeps the count at 0.
            pagesOwed_ = std::max(pagesOwed_ - 1, 0);
            return;
        case Task::StartJob: {
            const std::optional<uint32_t> id = instrument_.StartWaitingJob();
            if (!id) return;
            const std::vector<Job> jobs = instrument_.Memory().jobs;
            const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const Job& entry) { return entry.id == *id; });
            if (job == jobs.end()) return;
            // A job never owes more sheets than are left: 5 pages with 8 of 10 sheets already put
            // in gives 2.
            pagesOwed_ = std::min(static_cast<int>(job->pageCount), options_.sheetCount - sheetsPutIn_);
            options_.say("Started job " + std::to_string(*id) + " \"" + job->name + "\" of " +
                         std::to_string(job->pageCount) + " pages at the panel.");
            return;
        }
        case Task::SayNoneIsLeft:
            hasSaidNoneIsLeft_ = true;
            options_.say("No sheet is left to put in; the instrument waits for one.");
            return;
    }
}

}  // namespace sim
