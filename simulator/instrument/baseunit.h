// The firmware of the simulated base unit: requests in, replies and notices out. It has no thread and no channel.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "simulator/instrument/faults.h"
#include "simulator/instrument/mechanism.h"
#include "simulator/instrument/sensorhead.h"
#include "simulator/instrument/wire.h"

namespace sim {

struct Job {
    enum class State : uint32_t { Waiting = 0, Running = 1, Done = 2 };

    uint32_t id = 0;
    std::string name;
    uint32_t pageCount = 0;
    uint32_t pagesDone = 0;
    State state = State::Waiting;
};

struct Panel {
    uint32_t request = 0;
    std::string line1;
    std::string line2;
    Bytes pixels;  ///< Empty for a message alone.
};

/// How many of the panels that it was shown the unit keeps.
constexpr size_t kPanelsKept = 32;

/// Product code "9A51", serial number 1000a2b7, MAC address 02-00-5E-10-00-B7.
Bytes DefaultFactoryData();

/// What the unit keeps of all that was written to it.
struct UnitMemory {
    Bytes firmwareVersion = {0x01, 0x20, 0x00, 0x34};  ///< BCD: 1.20.0034.
    Bytes factoryData = DefaultFactoryData();
    Bytes networkSetting = Bytes(36);
    std::string applicationId = {};
    std::vector<Job> jobs = {};
    std::vector<Panel> panels = {};  ///< The last kPanelsKept that were shown, oldest first.
    bool isLocked = false;
    uint32_t firstStartupDate = 0;
    Bytes ram = Bytes(0x10000);
    std::map<uint32_t, uint32_t> ports = {};
    Bytes program = {};  ///< With the padding of its last block.
    std::array<uint32_t, 2> representativeVersion = {};
    HeadMemory head = {};
};

struct Status {
    bool hasAuthority = true;
    uint32_t jobId = 0;
    Stop stop = Stop::None;
    Motion motion = Motion::Ready;
    Paper paper = Paper::None;

    bool operator==(const Status&) const = default;
};

enum class LinkState { Working, Silent, Cut };

class BaseUnit {
public:
    /// `say` tells what the operator does of the unit's own accord.
    BaseUnit(UnitMemory memory, const Timing& timing, std::function<void(const std::string&)> say = {});

    const UnitMemory& Memory() const { return memory_; }
    Mechanism& Mechanics() { return mechanism_; }
    const Mechanism& Mechanics() const { return mechanism_; }
    Status CurrentStatus() const;
    LinkState Link() const { return link_; }

    /// A new host is told the status and the jobs. When it goes, its sheet is ejected.
    void HostArrived();
    void HostLeft();

    void Serve(const Bytes& request);

    /// When Step next has something to do.
    std::optional<platform::TimePoint> NextStep() const;

    /// Carries the mechanism's motion on, clears a fault that is due to clear, and reports what has changed.
    void Step();

    /// The bytes that are to go to the host.
    Bytes TakeOutput();
    void Send(const Bytes& message);
    void SendRaw(const Bytes& bytes);

    /// False when there is no such job.
    bool StartJob(uint32_t id);

    /// Starts the oldest job that waits, as the operator does at the panel. Only while the unit asks for a sheet, with
    /// none in it; the id of the job, if it started one.
    std::optional<uint32_t> StartWaitingJob();

    void Strike(Fault fault);
    void Plan(ReplyFault fault) { replyFaults_.push_back(std::move(fault)); }
    void ClearFault();

private:
    /// The operator comes back to a fault that may have ended meanwhile, as a stop does with its sheet.
    void ClearTimedFault();
    bool IsFaultInForce() const;

    // baseunit.cpp
    std::optional<ReplyFault> TakeReplyFault(uint32_t command);
    void Report(const MechanismOutput& output);
    void ReportChanges();
    void ReportJobs();
    void EndJob();
    void CountPage();
    Job* FindJob(uint32_t id);

    // commands.cpp
    Reply Execute(const Bytes& request);
    Reply Greet(const Bytes& request);
    Reply EditJobs(const Bytes& request);
    Reply ShowPanel(const Bytes& request);
    Reply ControlSheet(const Bytes& request);
    Reply CalibratePosition(const Bytes& request);

    UnitMemory memory_;
    Mechanism mechanism_;
    SensorHead head_;
    bool hasAuthority_ = true;
    uint32_t runningJob_ = 0;
    Bytes incomingPanel_;
    std::optional<platform::TimePoint> clearsAt_;
    std::function<void(const std::string&)> say_;

    std::optional<Status> reported_;
    LinkState link_ = LinkState::Working;
    Bytes output_;
    Bytes lateReply_;
    std::vector<ReplyFault> replyFaults_;
};

}  // namespace sim
