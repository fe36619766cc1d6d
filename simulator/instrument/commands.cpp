// How the simulated base unit carries out each command. Offsets count from the start of the request, whose first word
// is the command.

#include <algorithm>
#include <numeric>

#include "simulator/instrument/baseunit.h"

namespace sim {
namespace {

// Carries out one request and returns its result and data, which Serve turns into a message.
// Execute chooses by the command word: simple commands go to free functions that are handed just
// the piece of memory or the mechanism they need, and those that touch jobs, panels or several
// parts are members of BaseUnit. Handlers check the request before they change anything they keep,
// with ShowPanel's restart at block 0 as the exception. Parameters are words from offset 4 on, and
// the first is often a mode.
constexpr uint32_t kMostJobs = 100;
constexpr uint32_t kMostPages = 100;
constexpr uint32_t kLongestDrive = 9999;  // pulses

// Reads the first parameter. Some commands have no mode and use the same word for something else,
// such as the x of MoveTo.
uint32_t ModeOf(const Bytes& request) { return WordAt(request, 4); }

/// Mode 0 reads a record, and mode 1 writes it.
Reply AccessRecord(Bytes& record, const Bytes& request) {
    if (ModeOf(request) == 0) return {kDone, record};
    if (ModeOf(request) != 1) return {kBadMode};
    // A write must match the stored length exactly, so a record never changes size. For the 36
    // bytes of the network setting the request has to be 44 bytes long.
    if (request.size() != 8 + record.size()) return {kBadValue};
    record = Slice(request, 8, record.size());
    return {};
}

Reply AccessNetworkSetting(Bytes& setting, const Bytes& request) {
    const Bytes written = Slice(request, 8, 32);
    // The 32 bytes of the setting start at 8, so the check word follows at 40. It is stored along
    // with them, which makes up the record's 36 bytes and gives it back on a read. The test counts
    // only for a write.
    const bool isIntact = WordAt(request, 40) == ~std::accumulate(written.begin(), written.end(), uint32_t{0});
    if (ModeOf(request) == 1 && !isIntact) return {kBadValue};
    return AccessRecord(setting, request);
}

Reply SpeedRate(const Bytes& request) {
    constexpr uint32_t kRate = 1000;
    if (ModeOf(request) > 1) return {kBadMode};
    // Only mode 1 has data in its answer. Mode 0 is accepted, but nothing is stored.
    return {kDone, ModeOf(request) == 1 ? Words({kRate}) : Bytes()};
}

Reply Lock(bool& isLocked, const Bytes& request) {
    if (ModeOf(request) > 1) return {kBadMode};
    isLocked = ModeOf(request) == 1;
    return {};
}

Reply SetStartupDate(uint32_t& date, const Bytes& request) {
    if (ModeOf(request) > 1) return {kBadMode};
    // Mode 0 stores the date from the request, and mode 1 sets it back to 0.
    date = ModeOf(request) == 0 ? WordAt(request, 8) : 0;
    return {};
}

Reply ReadLog(const Bytes& request) {
    constexpr uint32_t kLength = 300;
    // The first parameter is no mode here: it goes to CountingBytes as it is, so no value is
    // refused. The length word stands before the 300 bytes.
    return {kDone, Join({Words({kLength}), CountingBytes(ModeOf(request), kLength)})};
}

/// Modes 0, 2 and 4 read, 1, 3 and 5 write, and 6 and 7 only check the range.
Reply AccessMemory(Bytes& ram, const Bytes& request) {
    constexpr uint32_t kLongestAccess = 8172;
    const uint32_t mode = ModeOf(request);
    const uint32_t address = WordAt(request, 8);
    const uint32_t length = WordAt(request, 12);
    if (mode > 7) return {kBadMode};
    if (address >= ram.size()) return {kBadValue};
    // The length is tested first, which keeps the sum from wrapping round. With the default
    // 0x10000 bytes, 16 bytes at 0xFFF0 just fit and 17 do not. A length of 0 is accepted.
    if (length > kLongestAccess || address + length > ram.size()) return {kBadRange};
    if (mode >= 6) return {kDone, Words({address, length})};
    if (mode % 2 == 0) return {kDone, Join({Words({address, length}), Slice(ram, address, length)})};
    // The data start at 16, after command, mode, address and length. Their number must agree with
    // the length word, because the copy below goes by the request's size.
    if (request.size() != 16 + length) return {kBadRange};
    std::copy(request.begin() + 16, request.end(), ram.begin() + address);
    return {};
}

/// Modes 0 and 2 read, 1 and 3 write.
Reply AccessPort(std::map<uint32_t, uint32_t>& ports, const Bytes& request) {
    const uint32_t port = WordAt(request, 8);
    if (ModeOf(request) > 3) return {kBadMode};
    // Reading a port that was never written creates it with the value 0, so the map can grow on a
    // read too.
    if (ModeOf(request) % 2 == 0) return {kDone, Words({port, ports[port]})};
    ports[port] = WordAt(request, 12);
    return {kDone, Words({port})};
}

Reply TakeProgramBlock(Bytes& program, const Bytes& request) {
    // Blocks are exactly 256 bytes, and one of another size is refused with the same result as a
    // bad mode.
    if (ModeOf(request) > 2 || request.size() != 8 + 256) return {kBadMode};
    // Mode 0 begins a new program and discards the old one, while modes 1 and 2 append. Blocks
    // carry no number, so they must arrive in order.
    if (ModeOf(request) == 0) program.clear();
    program.insert(program.end(), request.begin() + 8, request.end());
    return {};
}

/// The first two parameters are x and y.
Reply MoveTo(Mechanism& mechanism, const Bytes& request) {
    // The coordinates arrive as whole numbers and are converted here, unlike the points of
    // MeasureLine, which are floats in the request.
    return {mechanism.MoveTo({static_cast<float>(WordAt(request, 4)), static_cast<float>(WordAt(request, 8))})};
}

/// The first two parameters are the direction (1 away from home, 0 towards it) and the pulses.
Reply Drive(Mechanism& mechanism, const Bytes& request) {
    if (ModeOf(request) > 1) return {kBadMode};
    // Tested as an unsigned word before the cast, so a huge value is refused and does not turn
    // into a negative distance. The sign comes from the mode alone: 100 pulses in mode 0 become
    // -100.
    if (WordAt(request, 8) > kLongestDrive) return {kBadValue};
    const auto pulses = static_cast<int>(WordAt(request, 8));
    return {mechanism.DriveBy(ModeOf(request) == 1 ? pulses : -pulses)};
}

/// The head's x and y, the carriage's pulses, and the line word.
Reply Position(Mechanism& mechanism) {
    const cv::Point2f head = mechanism.HeadPosition();
    const std::array values = {head.x, head.y, static_cast<float>(mechanism.CarriagePulses())};
    // Three floats and two words make 20 bytes, the size that RefusalDataSize lists for this
    // command.
    return {kDone, Join({Floats(values), Words({static_cast<uint32_t>(mechanism.ReadLineWord()), 0})})};
}

Reply Capture(Mechanism& mechanism, const Bytes& request) {
    if (ModeOf(request) > 1) return {kBadMode};
    // Mode 1 captures the whole sheet and takes no parameters. Mode 0 captures a section given by
    // the words at 12 and 16.
    return {ModeOf(request) == 1 ? mechanism.CaptureSheet()
                                 : mechanism.CaptureSection(WordAt(request, 12), WordAt(request, 16))};
}

Reply MeasureLine(Mechanism& mechanism, const Bytes& request) {
    constexpr uint32_t kMeasure = 1;
    constexpr uint32_t kStop = 3;
    constexpr size_t kFirstPoint = 36;
    constexpr size_t kPointSize = 16;
    // Handled before the size check, so a stop need not bring any points.
    if (ModeOf(request) == kStop) {
        mechanism.StopMeasuring();
        return {};
    }
    if (ModeOf(request) != kMeasure) return {kBadMode};
    // The word at 32 is the number of points: 2 points need 36 + 2 * 16 = 68 bytes. The exact
    // match is what lets the loop below read each point without a check of its own.
    if (request.size() != kFirstPoint + kPointSize * WordAt(request, 32)) return {kBadValue};
    std::deque<cv::Point2f> points;
    // Only the first 8 of a point's 16 bytes are used, as x and y.
    for (size_t at = kFirstPoint; at < request.size(); at += kPointSize)
        points.emplace_back(FloatAt(request, at), FloatAt(request, at + 4));
    return {mechanism.Measure(std::move(points))};
}

}  // namespace

Reply BaseUnit::Execute(const Bytes& request) {
    const uint32_t command = WordAt(request, 0);
    // Commands 0x0200 to 0x02FF belong to the head, which gets the low byte and whatever follows
    // the command word. The size test keeps begin() + 4 within the request.
    if (command >> 8 == 0x02 && request.size() >= 4)
        return {kDone, head_.Answer(command & 0xFF, Bytes(request.begin() + 4, request.end()))};
    switch (command) {
        case 0x0000: return {kDone, Slice(memory_.firmwareVersion, 0, 32)};
        case 0x0001: return AccessRecord(memory_.factoryData, request);
        case 0x0002: return AccessNetworkSetting(memory_.networkSetting, request);
        case 0x0003:
        case 0x0009: return Greet(request);
        case 0x0004: return EditJobs(request);
        case 0x0005: return ShowPanel(request);
        case 0x0006: return SpeedRate(request);
        case 0x0007: return Lock(memory_.isLocked, request);
        case 0x0008: return SetStartupDate(memory_.firstStartupDate, request);
        case 0x0010: return ReadLog(request);
        case 0x0011: return AccessMemory(memory_.ram, request);
        case 0x0012: return AccessPort(memory_.ports, request);
        // Nothing is done beyond the check of the mode.
        case 0x0013: return {ModeOf(request) <= 1 ? kDone : kBadMode};
        case 0x0014: return TakeProgramBlock(memory_.program, request);
        case 0x0015: memory_.representativeVersion = {WordAt(request, 4), WordAt(request, 8)}; return {};
        case 0x0016:
        // Both are refused while a sheet is in the unit, and otherwise accepted without effect.
        case 0x0017: return {mechanism_.HasSheet() ? kNotNow : kDone};
        case 0x0100: return {mechanism_.GoHome()};
        case 0x0101: return ControlSheet(request);
        case 0x0102: return MoveTo(mechanism_, request);
        case 0x0103: return Drive(mechanism_, request);
        case 0x0104: return Position(mechanism_);
        case 0x0105: return Capture(mechanism_, request);
        case 0x0106: return MeasureLine(mechanism_, request);
        case 0x0107: return CalibratePosition(request);
        case 0x0108: return {kDone, CountingBytes(0, 7276)};
        case 0x0109: return {kDone, Words({1, 2, 3, 4})};
        default: return {kBadMode};
    }
}

Reply BaseUnit::Greet(const Bytes& request) {
    memory_.applicationId = TextAt(request, 4, 20);
    // On a serial line this is the only sign of a new host.
    mechanism_.StopAskingForSheet();
    // Makes the ReportChanges that Serve calls after Execute send the status in full. The new host
    // thus gets the jobs, then the status, then the reply to its greeting.
    reported_.reset();
    ReportJobs();
    return {};
}

Reply BaseUnit::EditJobs(const Bytes& request) {
    std::vector<Job>& jobs = memory_.jobs;
    uint32_t id = WordAt(request, 4);
    if (id != 0) {
        // The running job is refused before the erase is tried, and gets the same answer as an id
        // that does not exist.
        if (id == runningJob_ || std::erase_if(jobs, [id](const Job& job) { return job.id == id; }) == 0)
            return {kNotThere};
        ReportJobs();
        return {};
    }
    const uint32_t pageCount = WordAt(request, 24);
    if (pageCount < 1 || pageCount > kMostPages) return {kBadValue};
    // Jobs that are done still count, so the host has to delete some to make room.
    if (jobs.size() >= kMostJobs) return {kNotNow};
    // Takes the lowest free id: with 1, 2 and 4 in use the new job becomes 3. A deleted job's id
    // is therefore given out again. It starts at 1 because 0 asks for a new job in a request and
    // means no job in runningJob_.
    for (id = 1; FindJob(id) != nullptr;) ++id;
    jobs.push_back({.id = id, .name = TextAt(request, 8, 16), .pageCount = pageCount});
    ReportJobs();
    return {kDone, Words({id})};
}

Reply BaseUnit::ShowPanel(const Bytes& request) {
    enum : uint32_t { kMessageOnly, kInsertSheet, kNextFromFeeder, kFeeding, kResult };
    constexpr size_t kPictureSize = 320 * 352 * 2;
    constexpr size_t kBlockSize = 8000;
    constexpr size_t kFirstPixel = 64;

    const uint32_t kind = ModeOf(request);
    if (kind > kResult) return {kBadMode};
    // Built afresh from each request, so a panel with a picture gets its kind and its lines of
    // text from the request that brings the last block.
    Panel panel = {kind, TextAt(request, 8, 26), TextAt(request, 34, 26), {}};
    if (kind != kMessageOnly) {
        // A picture has 320 * 352 * 2 = 225280 bytes, so it comes as blocks 0 to 28: 28 of 8000
        // bytes and a last one of 1280. Block 0 starts over and drops a picture left half sent.
        const size_t offset = WordAt(request, 60) * kBlockSize;
        if (offset == 0) incomingPanel_.clear();
        // A block must continue exactly where the last one ended, so a skipped or repeated one is
        // refused, and what has arrived stays. This test also has to come first: the bytes held
        // are always fewer than a whole picture, which keeps the subtraction after it from
        // wrapping round.
        if (offset != incomingPanel_.size() ||
            request.size() != kFirstPixel + std::min(kBlockSize, kPictureSize - offset))
            return {kBadValue};
        incomingPanel_.insert(incomingPanel_.end(), request.begin() + kFirstPixel, request.end());
        if (incomingPanel_.size() < kPictureSize) return {};
        // The swap leaves incomingPanel_ empty for the next picture.
        panel.pixels.swap(incomingPanel_);
    }
    if (memory_.panels.size() == kPanelsKept) memory_.panels.erase(memory_.panels.begin());
    memory_.panels.push_back(std::move(panel));

    // Reached only once the panel is complete, so the unit does not ask for a sheet after the
    // earlier blocks.
    if (kind == kInsertSheet || kind == kNextFromFeeder) mechanism_.AskForSheet();
    if (kind == kFeeding) mechanism_.AcknowledgeFeed();
    return {};
}

/// Mode 0 feeds a sheet without the panel, and mode 1 ejects it.
Reply BaseUnit::ControlSheet(const Bytes& request) {
    if (ModeOf(request) == 0) return {mechanism_.Feed()};
    if (ModeOf(request) != 1) return {kBadMode};
    // Sheet and stop are noted before Eject, which may change both.
    const bool hadSheet = mechanism_.HasSheet();
    const bool wasStopped = mechanism_.StopCause() != Stop::None;
    const Result result = mechanism_.Eject();
    // A stop ends the job before the page is counted. CountPage then finds no running job, so the
    // sheet that was stopped does not count as a page.
    if (result == kDone && wasStopped) EndJob();
    if (result == kDone && hadSheet) CountPage();
    return {result};
}

/// The third and the fifth parameter are the first and the last pulse to sample.
Reply BaseUnit::CalibratePosition(const Bytes& request) {
    const uint32_t first = WordAt(request, 12);
    const uint32_t last = WordAt(request, 20);
    // The limit also ensures that both values fit an int below. The two may be equal.
    if (first > last || last > kLongestDrive) return {kBadRange};
    const Result result = mechanism_.CalibratePosition();
    // The head takes its samples only if the mechanism has accepted the run, so a refusal leaves
    // the earlier ones in place.
    if (result == kDone) head_.SamplePositions(static_cast<int>(first), static_cast<int>(last));
    return {result};
}

}  // namespace sim
