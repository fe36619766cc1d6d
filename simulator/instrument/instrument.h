// A simulated ZR-5, base unit and sensor head, that a host connects to as to a real one. Its methods are what an
// operator does at the unit, what can go wrong with it, and a look at what it has been told. Any thread may call them.
//
//     sim::Instrument instrument;
//     const std::string address = instrument.ServeTcp();
//     instrument.InsertSheet({.scanner = sim::Scanner(design), .slipAtEnd = {.shift = {1, 2}}});
//     instrument.Plan({sim::Fault::Jam, sim::Phase::Measurement, 20});
//
// A waiting sheet is drawn in when the host has the panel ask for one, or sends the sheet control with mode 0.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/network.h"
#include "simulator/instrument/baseunit.h"
#include "simulator/instrument/discoveryresponder.h"

namespace sim {

struct InstrumentOptions {
    UnitMemory memory = {};
    Timing timing = {};
    bool keepsRequests = false;  ///< For Requests.

    /// Tells what the operator does of its own accord: clear a fault when it planned to.
    std::function<void(const std::string&)> say = {};
};

class Instrument {
public:
    explicit Instrument(InstrumentOptions options = {});
    ~Instrument();

    // Call one of these once. They return what the host connects to, and throw std::system_error when they cannot
    // serve. One host is served at a time.

    /// Also answers discovery. Without an address it takes a free one in 127.0.0.0/8, so that tests run side by side.
    std::string ServeTcp(const std::string& loopbackAddress = "");
    std::string ServeTerminal();

    // The operator.

    void InsertSheet(FedSheet sheet);
    void LoadFeeder(std::vector<FedSheet> sheets);

    /// Starts a registered job, which ends when its last page is ejected. Do it while the unit is AwaitingSheet, and
    /// load the pages afterwards. False when there is no such job.
    bool StartJob(uint32_t id);

    /// Starts the oldest job that waits, as from the panel: while the unit asks for a sheet and has none. Its id, if
    /// one started.
    std::optional<uint32_t> StartWaitingJob();

    /// Ends whatever fault has struck. A sheet in the unit is taken out, and its job ends.
    void ClearFault();

    // Faults.

    void Strike(Fault fault);
    void Plan(const PlannedFault& fault);
    void Plan(const ReplyFault& fault);

    /// From now on everything leaves in pieces of `size` bytes with a pause after each; 0 ends that.
    void SplitIntoPieces(size_t size) { pieceSize_ = size; }

    /// A message of the caller's own, properly framed; and bytes without a frame.
    void Send(const Bytes& message);
    void SendGarbage(const Bytes& bytes);

    // What the unit knows.

    UnitMemory Memory() const;
    Status CurrentStatus() const;
    std::vector<cv::Point2f> MeasuredPoints() const;

    /// Every request since the last call, oldest first.
    std::vector<Bytes> TakeRequests();

    /// False when that has not come to pass after 30 s of real time.
    bool AwaitMotion(Motion motion) const;

    /// Whether `condition` comes to hold of the unit within `timeout` of real time. It is tested under the unit's lock,
    /// after each change and after Wake.
    bool Await(const std::function<bool(const BaseUnit&)>& condition, std::chrono::milliseconds timeout) const;
    void Wake() const { changed_.notify_all(); }

private:
    /// Changes the unit under the lock, and has the change reported.
    void Change(const std::function<void()>& change);
    void AcceptHosts();
    void ServeHost(std::shared_ptr<platform::Channel> channel);
    void Run();
    void Transmit(platform::Channel& channel, std::span<const uint8_t> bytes) const;

    const bool keepsRequests_;
    std::atomic<size_t> pieceSize_ = 0;
    std::optional<platform::TcpListener> listener_;
    platform::Endpoint endpoint_;
    platform::Descriptor terminalHolder_;

    mutable std::mutex mutex_;  // guards this group
    mutable std::condition_variable changed_;
    BaseUnit unit_;
    std::shared_ptr<platform::Channel> host_;
    std::vector<Bytes> requests_;
    bool hasNews_ = false;
    bool isStopping_ = false;

    std::optional<DiscoveryResponder> responder_;
    std::thread reader_;
    std::thread runner_;
};

}  // namespace sim
