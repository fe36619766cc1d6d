// Two threads work on the unit: the reader serves the host's requests, and the runner steps the mechanism and writes
// whatever the unit has to say. Neither holds the lock while it waits for the host.

#include "simulator/instrument/instrument.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/process.h"
#include "platform/serialport.h"

namespace sim {
namespace {

using namespace std::chrono_literals;

constexpr uint8_t kLoopbackNet = 127;
constexpr auto kLongWait = 1h;

[[noreturn]] void Fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

/// The addresses to try: the one given, or some that another process is unlikely to choose.
std::vector<platform::Ipv4Address> Candidates(const std::string& text) {
    if (!text.empty()) {
        const auto address = platform::ParseAddress(text);
        if (address && address->front() == kLoopbackNet) return {*address};
        throw std::system_error(EINVAL, std::generic_category(), text + " is not a loopback address");
    }
    // For process 1000 the second byte is 1 + 1000 / 256 = 4 and the third is the low byte of
    // 1000, 232. Processes thus mostly try different addresses, and the 254 values of the last
    // byte leave room for several instruments in one process.
    const uint32_t process = platform::ProcessId();
    std::vector<platform::Ipv4Address> addresses;
    for (uint8_t last = 1; last < 255; ++last)
        addresses.push_back(
            {kLoopbackNet, static_cast<uint8_t>(1 + process / 256 % 254), static_cast<uint8_t>(process), last});
    return addresses;
}

}  // namespace

// The runner starts here, before a host can be served. runner_ is the last member declared, so
// what Run touches is constructed by then.
Instrument::Instrument(InstrumentOptions options)
    : keepsRequests_(options.keepsRequests),
      unit_(std::move(options.memory), options.timing, std::move(options.say)),
      runner_([this] { Run(); }) {}

// The flag is set before the host's channel is closed, so the reader finds it once ReadMessage
// gives up. If the reader waits in Accept instead, the connection made here ends that wait, and
// ServeHost closes its channel at once. Both threads are joined before any member is destroyed.
Instrument::~Instrument() {
    Change([this] {
        isStopping_ = true;
        if (host_) host_->Close();
    });
    const auto wakeUpCall = listener_ ? platform::ConnectTcp(endpoint_, kLongWait) : nullptr;
    if (reader_.joinable()) reader_.join();
    runner_.join();
}

std::string Instrument::ServeTcp(const std::string& loopbackAddress) {
    for (const platform::Ipv4Address& address : Candidates(loopbackAddress)) {
        endpoint_ = {address, kPort};
        listener_ = platform::TcpListener::Open(endpoint_);
        if (listener_) break;
    }
    if (!listener_) Fail("cannot listen at " + platform::AddressText(endpoint_.address));
    // Opened before the reader starts, so that no reader is running yet if this throws. The
    // callback runs on the responder's thread and takes the lock through Memory().
    responder_.emplace(endpoint_.address, [this] { return Slice(Memory().factoryData, 8, 4); });
    reader_ = std::thread([this] { AcceptHosts(); });
    return platform::AddressText(endpoint_.address);
}

std::string Instrument::ServeTerminal() {
    std::optional<platform::PseudoTerminal> terminal = platform::OpenPseudoTerminal();
    if (!terminal) Fail("cannot open a pseudo-terminal");
    terminalHolder_ = std::move(terminal->holder);
    reader_ = std::thread([this, channel = std::move(terminal->channel)]() mutable { ServeHost(std::move(channel)); });
    return terminal->path;
}

// ServeHost returns only when its host is gone, so hosts are served one after another. An Accept
// that ends without a channel just leads to another look at isStopping_.
void Instrument::AcceptHosts() {
    for (bool goesOn = true; goesOn;) {
        if (auto channel = listener_->Accept(kLongWait)) ServeHost(std::move(channel));
        const std::scoped_lock lock(mutex_);
        goesOn = !isStopping_;
    }
}

void Instrument::ServeHost(std::shared_ptr<platform::Channel> channel) {
    Change([&] {
        // The destructor cannot close a channel that becomes host_ after it has set the flag, so
        // that is done here.
        if (isStopping_) channel->Close();
        host_ = channel;
        unit_.HostArrived();
    });
    while (const std::optional<Bytes> request = ReadMessage(*channel)) {
        Change([&] {
            if (keepsRequests_) requests_.push_back(*request);
            unit_.Serve(*request);
        });
    }
    channel->Close();
    Change([this] {
        host_.reset();
        unit_.HostLeft();
    });
}

void Instrument::Run() {
    std::unique_lock lock(mutex_);
    while (!isStopping_) {
        const auto nextStep = unit_.NextStep();
        platform::WaitFor(changed_, lock, nextStep ? *nextStep - platform::Now() : kLongWait,
                          [this] { return hasNews_; });
        // What the unit has said so far leaves before the next step, which may take a while.
        Bytes output = unit_.TakeOutput();
        // While there is output, hasNews_ keeps its value, so after a change the next wait ends at
        // once and the step still gets its turn. The step may come before its time;
        // Mechanism::Step then does nothing.
        if (output.empty()) {
            hasNews_ = false;
            unit_.Step();
            output = unit_.TakeOutput();
        }
        const bool hangsUp = unit_.Link() == LinkState::Cut;
        // The copy keeps the channel alive while it is written to without the lock, even if
        // ServeHost drops host_ meanwhile. The hang-up is carried out after the write, so the last
        // output goes first.
        std::shared_ptr<platform::Channel> host = host_;
        changed_.notify_all();

        lock.unlock();
        if (host) Transmit(*host, output);
        if (host && hangsUp) host->Close();
        host.reset();
        lock.lock();
    }
}

void Instrument::Transmit(platform::Channel& channel, std::span<const uint8_t> bytes) const {
    // Read once, so a call of SplitIntoPieces takes effect with the next output. Ten bytes in
    // pieces of 4 leave as 4, 4 and 2 if Write takes each piece whole; otherwise the next piece
    // begins where the last one broke off.
    const size_t pieceSize = pieceSize_;
    while (!bytes.empty() && !channel.IsClosed()) {
        const auto piece = pieceSize != 0 ? bytes.first(std::min(pieceSize, bytes.size())) : bytes;
        bytes = bytes.subspan(channel.Write(piece, kLongWait));
        if (pieceSize != 0) platform::SleepFor(100us);
    }
}

// The mutex is not recursive, so `change` must not call a method that locks. It has run by the
// time Change returns, which lets callers capture their locals by reference.
void Instrument::Change(const std::function<void()>& change) {
    const std::scoped_lock lock(mutex_);
    change();
    hasNews_ = true;
    changed_.notify_all();
}

void Instrument::InsertSheet(FedSheet sheet) {
    const auto loaded = std::make_shared<const LoadedSheet>(std::move(sheet));
    Change([&] { unit_.Mechanics().Load(loaded, Tray::Single); });
}

void Instrument::LoadFeeder(std::vector<FedSheet> sheets) {
    std::vector<std::shared_ptr<const LoadedSheet>> stack;
    for (FedSheet& sheet : sheets) stack.push_back(std::make_shared<const LoadedSheet>(std::move(sheet)));
    // One change for the whole stack, so the runner cannot step between two sheets.
    Change([&] {
        for (const auto& sheet : stack) unit_.Mechanics().Load(sheet, Tray::Feeder);
    });
}

bool Instrument::StartJob(uint32_t id) {
    bool isStarted = false;
    Change([&] { isStarted = unit_.StartJob(id); });
    return isStarted;
}

std::optional<uint32_t> Instrument::StartWaitingJob() {
    std::optional<uint32_t> id;
    Change([&] { id = unit_.StartWaitingJob(); });
    return id;
}

void Instrument::ClearFault() {
    Change([this] { unit_.ClearFault(); });
}

void Instrument::Strike(Fault fault) {
    Change([&] { unit_.Strike(fault); });
}

void Instrument::Plan(const PlannedFault& fault) {
    Change([&] { unit_.Mechanics().Plan(fault); });
}

void Instrument::Plan(const ReplyFault& fault) {
    Change([&] { unit_.Plan(fault); });
}

void Instrument::Send(const Bytes& message) {
    Change([&] { unit_.Send(message); });
}

void Instrument::SendGarbage(const Bytes& bytes) {
    Change([&] { unit_.SendRaw(bytes); });
}

UnitMemory Instrument::Memory() const {
    const std::scoped_lock lock(mutex_);
    return unit_.Memory();
}

Status Instrument::CurrentStatus() const {
    const std::scoped_lock lock(mutex_);
    return unit_.CurrentStatus();
}

std::vector<cv::Point2f> Instrument::MeasuredPoints() const {
    const std::scoped_lock lock(mutex_);
    return unit_.Mechanics().MeasuredPoints();
}

std::vector<Bytes> Instrument::TakeRequests() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(requests_, {});
}

bool Instrument::AwaitMotion(Motion motion) const {
    return Await([motion](const BaseUnit& unit) { return unit.CurrentStatus().motion == motion; }, 30s);
}

// The condition runs with the lock held, so it must not call methods of the instrument that lock.
// On a timeout the result is what the condition says at that moment.
bool Instrument::Await(const std::function<bool(const BaseUnit&)>& condition, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return condition(unit_); });
}

}  // namespace sim
