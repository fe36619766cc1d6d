// The base unit's notices, jobs and faults. Its commands are in commands.cpp.

#include "simulator/instrument/baseunit.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace sim {
namespace {

// Runs the simulated unit between its host and its mechanism. Serve answers one request and Step
// carries motion and planned faults on; both put their messages into output_, which the caller
// collects with TakeOutput. Each change of state is told by comparing CurrentStatus with
// reported_, so code that wants the status sent again resets reported_. Jobs live in memory_.jobs,
// with runningJob_ naming the one in progress, or 0 for none. Faults act on the mechanism, the
// authority or the link, and Send drops messages unless the link works.
constexpr uint32_t kStatusNotice = 0x0300;
constexpr uint32_t kJobListNotice = 0x0301;
constexpr uint32_t kLineNotice = 0x0304;
constexpr uint32_t kReadingNotice = 0x0305;

/// A refusal is as long as the reply that it stands for.
size_t RefusalDataSize(const Bytes& request) {
    static const std::map<uint32_t, size_t> kSizes = {{0x0000, 32}, {0x0001, 7340}, {0x0002, 36},
                                                      {0x0004, 4},  {0x0006, 4},    {0x0010, 4},
                                                      {0x0012, 8},  {0x0104, 20},   {0x0109, 16}};
    const uint32_t command = WordAt(request, 0);
    const uint32_t mode = WordAt(request, 4);
    // A memory write is answered without data. A read or a range check starts its data with the
    // address and the length, two words, hence 8.
    if (command == 0x0011) return mode == 1 || mode == 3 || mode == 5 ? 0 : 8;
    if (command >> 8 == 0x02) return 1;
    const auto size = kSizes.find(command);
    return size != kSizes.end() ? size->second : 0;
}

// The command word comes back first, so that the reply names its request, then the result. A
// refusal carries blank data of the expected length in place of the real data.
Bytes ReplyMessage(const Bytes& request, const Reply& reply) {
    return Join({Words({WordAt(request, 0), reply.result}),
                 reply.result == kDone ? reply.data : Bytes(RefusalDataSize(request))});
}

Bytes LineNotice(int number, const cv::Mat& line, bool isMirrored) {
    constexpr size_t kHeaderSize = 10;
    Bytes notice = Words({kLineNotice, 0, static_cast<uint32_t>(number)});
    // Three words take 12 bytes but the header ends at 10, so the pixels overwrite the last two
    // bytes of the line number. Only its first two bytes reach the host.
    notice.resize(kHeaderSize + kSensorWidth);
    std::copy_n(line.data, kSensorWidth, notice.begin() + kHeaderSize);
    if (isMirrored) std::reverse(notice.begin() + kHeaderSize, notice.end());
    return notice;
}

Bytes JobEntry(const Job& job) {
    // The name has a fixed 16 bytes, so an entry is 4 + 20 + 4 + 16 + 4 = 48 bytes long whatever
    // the job is called.
    const Bytes name = Slice(Bytes(job.name.begin(), job.name.end()), 0, 16);
    return Join({Words({static_cast<uint32_t>(job.state)}), Bytes(20), Words({job.id}), name, Words({job.pageCount})});
}

}  // namespace

// The serial number starts at byte 8, after the product code and four blank bytes, and Report
// looks there to choose the direction of the lines. It begins with 0x10 here, not 0x99, so a unit
// with this data sends its lines mirrored.
Bytes DefaultFactoryData() {
    const Bytes serialNumber = {0x10, 0x00, 0xA2, 0xB7};
    const Bytes macAddress = {0x02, 0x00, 0x5E, 0x10, 0x00, 0xB7};
    return Slice(Join({{'9', 'A', '5', '1'}, Bytes(4), serialNumber, macAddress}), 0, 7340);
}

// The head is built from memory_ and mechanism_, so both must stay declared before head_. An empty
// `say` is replaced by a function that does nothing, which spares callers of say_ a check.
BaseUnit::BaseUnit(UnitMemory memory, const Timing& timing, std::function<void(const std::string&)> say)
    : memory_(std::move(memory)),
      mechanism_(timing),
      head_(memory_.head, mechanism_, timing.reading),
      say_(say ? std::move(say) : [](const std::string&) {}) {}

Status BaseUnit::CurrentStatus() const {
    return {hasAuthority_, runningJob_, mechanism_.StopCause(), mechanism_.CurrentMotion(), mechanism_.PaperState()};
}

void BaseUnit::HostArrived() {
    // The link must work before anything is reported, since Send would drop it. Even a cut link is
    // restored here, whereas ClearFault restores only a silent one.
    link_ = LinkState::Working;
    output_.clear();
    lateReply_.clear();
    // With no status on record, ReportChanges sends one even if nothing has changed since the last
    // host.
    reported_.reset();
    ReportChanges();
    ReportJobs();
}

void BaseUnit::HostLeft() {
    mechanism_.Eject();
    EndJob();
}

void BaseUnit::Serve(const Bytes& request) {
    using Kind = ReplyFault::Kind;
    // A reply held back by a Late fault goes out when the next request arrives, ahead of that
    // request's own reply.
    Send(std::exchange(lateReply_, {}));
    const std::optional<ReplyFault> fault = TakeReplyFault(WordAt(request, 0));
    // A refused or replaced request returns before Execute, so the command has no effect on the
    // unit.
    if (fault && fault->kind == Kind::Refused) return Send(ReplyMessage(request, {fault->result}));
    if (fault && fault->kind == Kind::Replaced) return Send(fault->message);

    const Bytes reply = ReplyMessage(request, Execute(request));
    // The host starts to wait for the end of a motion as soon as it has the reply, so the status must be there first.
    ReportChanges();
    if (!fault) return Send(reply);
    // The command has been carried out all the same. A late reply is kept for the next request,
    // and with any other kind of fault left here the reply is dropped.
    if (fault->kind == Kind::Late) lateReply_ = reply;
}

std::optional<ReplyFault> BaseUnit::TakeReplyFault(uint32_t command) {
    const auto fault = std::find_if(replyFaults_.begin(), replyFaults_.end(),
                                    [command](const ReplyFault& planned) { return planned.command == command; });
    // `after` is how many matching requests still pass unharmed. With after 2 and times 1, the
    // first two get through, the third is struck, and the plan is then erased. Only the first plan
    // for a command counts down; a second one for it waits until the first is gone.
    if (fault == replyFaults_.end() || fault->after-- > 0) return std::nullopt;
    ReplyFault due = *fault;
    if (--fault->times <= 0) replyFaults_.erase(fault);
    return due;
}

std::optional<platform::TimePoint> BaseUnit::NextStep() const {
    const std::optional<platform::TimePoint> motion = mechanism_.NextStep();
    // With only one of the two times set, that one is returned; with neither, nothing is due.
    if (!motion || !clearsAt_) return motion ? motion : clearsAt_;
    return std::min(*motion, *clearsAt_);
}

// The order matters. A fault that is due to clear goes first, then the mechanism's output is sent,
// and only then do new faults strike, so a cut link does not swallow lines already captured in
// this step. ReportChanges comes last, to cover all of it with one status.
void BaseUnit::Step() {
    if (clearsAt_ && platform::Now() >= *clearsAt_) ClearTimedFault();
    Report(mechanism_.Step());
    for (const PlannedFault& fault : mechanism_.TakeDueFaults()) {
        Strike(fault.fault);
        // There is one timer for all faults, so a later timed fault replaces the time of an
        // earlier one.
        if (fault.clearsAfter) clearsAt_ = platform::Now() + *fault.clearsAfter;
    }
    ReportChanges();
}

void BaseUnit::Report(const MechanismOutput& output) {
    constexpr size_t kSerialOffset = 8;
    constexpr uint8_t kUnmirroredSeries = 0x99;
    const bool isMirrored = ByteAt(memory_.factoryData, kSerialOffset) != kUnmirroredSeries;
    for (int i = 0; i < output.lines.rows; ++i) Send(LineNotice(output.firstLine + i, output.lines.row(i), isMirrored));
    for (const Reading& reading : output.readings) Send(Join({Words({kReadingNotice, 0, 0}), Floats(reading)}));
}

void BaseUnit::ReportChanges() {
    const Status status = CurrentStatus();
    // The status counts as reported even when Send drops it on a silent link. ClearFault therefore
    // resets reported_, or the host would miss what changed meanwhile.
    if (std::exchange(reported_, status) == status) return;
    constexpr uint32_t kConnected = 1;
    const uint32_t fatal = status.motion == Motion::Fatal ? 1 : 0;
    Send(Words({kStatusNotice, status.hasAuthority ? 1U : 0U, status.jobId, kConnected,
                static_cast<uint32_t>(status.stop), static_cast<uint32_t>(status.motion),
                static_cast<uint32_t>(status.paper), fatal, 0}));
}

void BaseUnit::ReportJobs() {
    const Job* running = FindJob(runningJob_);
    // The place in the list counted from 1, as the host side expects: the job at index 2 is sent
    // as 3, and 0 means that none is running.
    const auto current = static_cast<uint32_t>(running != nullptr ? running - memory_.jobs.data() + 1 : 0);
    Bytes notice = Words({kJobListNotice, static_cast<uint32_t>(memory_.jobs.size()), current});
    for (const Job& job : memory_.jobs) notice = Join({notice, JobEntry(job)});
    Send(notice);
}

Bytes BaseUnit::TakeOutput() { return std::exchange(output_, {}); }

// What is sent while the link is silent or cut is lost, not kept for later.
void BaseUnit::Send(const Bytes& message) {
    if (link_ == LinkState::Working) AppendFragments(output_, message);
}

// Skips both the fragmenting and the link check of Send, so these bytes go out as they are, even
// on a silent link.
void BaseUnit::SendRaw(const Bytes& bytes) { output_.insert(output_.end(), bytes.begin(), bytes.end()); }

// The pointer leads into memory_.jobs, so it must not be used after a job is added or erased.
// Looking up 0 is how callers ask for a running job when there may be none, as EditJobs numbers
// from 1.
Job* BaseUnit::FindJob(uint32_t id) {
    const auto job = std::find_if(memory_.jobs.begin(), memory_.jobs.end(), [id](const Job& j) { return j.id == id; });
    return job != memory_.jobs.end() ? &*job : nullptr;
}

std::optional<uint32_t> BaseUnit::StartWaitingJob() {
    const Status status = CurrentStatus();
    if (status.motion != Motion::AwaitingSheet || mechanism_.SheetsWaiting() != 0) return std::nullopt;
    // New jobs are appended, so the first match is the oldest. Jobs that are done stay in the list
    // and are passed over.
    const auto job = std::find_if(memory_.jobs.begin(), memory_.jobs.end(),
                                  [](const Job& entry) { return entry.state == Job::State::Waiting; });
    if (job == memory_.jobs.end()) return std::nullopt;
    const uint32_t id = job->id;
    StartJob(id);
    return id;
}

bool BaseUnit::StartJob(uint32_t id) {
    Job* job = FindJob(id);
    if (job == nullptr) return false;
    // The previous job must end before the new state is set: if the same job is started again,
    // EndJob marks it Done, and the next lines set it running from page 0. EndJob erases nothing,
    // so `job` stays valid.
    EndJob();
    job->state = Job::State::Running;
    job->pagesDone = 0;
    runningJob_ = id;
    mechanism_.StopAskingForSheet();
    ReportJobs();
    return true;
}

void BaseUnit::CountPage() {
    Job* job = FindJob(runningJob_);
    // Of a job with 3 pages, the third page makes pagesDone 3 and ends it. Without a running job
    // nothing is counted.
    if (job != nullptr && ++job->pagesDone >= job->pageCount) EndJob();
}

void BaseUnit::EndJob() {
    // runningJob_ is zeroed before ReportJobs runs, so the list goes out with no current job. The
    // job itself stays listed as Done.
    Job* job = FindJob(std::exchange(runningJob_, 0));
    if (job == nullptr) return;
    job->state = Job::State::Done;
    ReportJobs();
}

// Changes state but sends no status itself; that follows with the ReportChanges of the next Step
// or Serve, or of the Step that called it.
void BaseUnit::Strike(Fault fault) {
    switch (fault) {
        case Fault::Jam: return mechanism_.Halt(Motion::Jammed);
        case Fault::CoverOpen: return mechanism_.Halt(Motion::CoverOpen);
        case Fault::Fatal: return mechanism_.Halt(Motion::Fatal);
        case Fault::StopKey: return mechanism_.RequestStop(Stop::Key);
        case Fault::SensorError: return mechanism_.RequestStop(Stop::SensorError);
        case Fault::OverLongSheet: return mechanism_.LengthenSheet();
        case Fault::NoAuthority: hasAuthority_ = false; return;
        case Fault::CutLink: link_ = LinkState::Cut; return;
        case Fault::Silence: link_ = LinkState::Silent; return;
        // The number is how many times the next reading is delivered: 0 loses it, and 2 below
        // repeats it.
        case Fault::LoseReading: return mechanism_.MiscountNextReading(0);
        case Fault::RepeatReading: return mechanism_.MiscountNextReading(2);
        case Fault::LoseLines: return mechanism_.LoseNextLines();
        case Fault::StallHead: return mechanism_.StallHead();
        case Fault::NanReading: return mechanism_.SpoilNextReading(std::numeric_limits<float>::quiet_NaN());
        case Fault::InfiniteReading: return mechanism_.SpoilNextReading(std::numeric_limits<float>::infinity());
        case Fault::NegativeReading: return mechanism_.SpoilNextReading(-5);
    }
}

/// A sheet that came in after the fault had ended is another one, which is left alone.
void BaseUnit::ClearTimedFault() {
    clearsAt_.reset();
    if (!IsFaultInForce()) return;
    // Noted beforehand, because ClearFault may reset the mechanism and the message depends on
    // whether a sheet went with it.
    const bool hadSheet = mechanism_.HasSheet();
    ClearFault();
    say_(hadSheet && !mechanism_.HasSheet() ? "Cleared the fault, and took out the sheet." : "Cleared the fault.");
}

// Covers only conditions that last. Faults that spoil, lose or repeat a coming reading or lines
// are not looked at, so a timer that runs out on one of those alone clears nothing.
bool BaseUnit::IsFaultInForce() const {
    const Status status = CurrentStatus();
    const bool isHalted =
        status.motion == Motion::Jammed || status.motion == Motion::CoverOpen || status.motion == Motion::Fatal;
    return isHalted || mechanism_.IsStalled() || status.stop != Stop::None || !hasAuthority_ ||
           link_ != LinkState::Working;
}

void BaseUnit::ClearFault() {
    clearsAt_.reset();
    hasAuthority_ = true;
    if (link_ == LinkState::Silent) link_ = LinkState::Working;
    reported_.reset();
    // A unit that is still asking for a sheet goes on doing so: the host will not ask again.
    const Status status = CurrentStatus();
    // Checked after the authority and the link are restored, so those two faults are cured without
    // a reset while the unit waits for a sheet. In any other state the mechanism is reset and the
    // running job ends.
    if (status.motion == Motion::AwaitingSheet && status.stop == Stop::None) return;
    mechanism_.Reset();
    EndJob();
}

}  // namespace sim
