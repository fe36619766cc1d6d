// zr5-sim: a simulated ZR-5 with sheets in it, for trying a host without the instrument.

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "simulator/instrument/instrument.h"
#include "simulator/instrument/operator.h"
#include "simulator/sheet/qrcode.h"
#include "simulator/sheet/samplesheets.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kUsage = R"(Usage: zr5-sim [OPTION...]

Simulates a ZR-5 with A4 charts of 37 x 27 patches. Prints what a host must connect to,
then a line for each thing that its operator does or has to say, and serves until it is
killed. SIGUSR1 has the operator clear whatever fault has struck.

  --address ADDRESS     serve TCP port 49152 at this loopback address (default: a free one)
  --terminal            serve a pseudo-terminal instead, as if on USB
  --sheets COUNT        have the operator put so many sheets in the feeder, two at a time
                        (default: 10); a line says when none is left
  --jobs                start each job that the host registers at the panel, and put in
                        sheets only for the pages of a job
  --skew DEGREES        feed the sheets turned clockwise (default: 1)
  --slip MM             let a sheet slip so far, sideways and onward, while it is measured (default: 0.5)
  --qr TEXT             print a QR code with this text below the chart
  --fault FAULT@PHASE[:SECONDS]
                        let a fault strike once; with SECONDS, the operator clears it so
                        long after if it still holds, takes out the sheet that is in, and
                        says so (a stop or a sensor error ends by itself with its sheet)
                          FAULT: jam, cover (open), fatal, stop (the stop key),
                                 sensor (the head fails to read),
                                 authority (another application takes the unit),
                                 long (the sheet runs on past line 19,000),
                                 cut (the unit hangs up), silence (the unit sends nothing
                                 more, as if its cable were pulled),
                                 stall (the head stops in the middle of a line, which the
                                 unit goes on measuring),
                                 lose (a reading is never sent), repeat (a reading is sent twice),
                                 gap (64 lines of the capture are never sent)
                          PHASE: feed, capture, recognition, band (a section that the
                                 measurement scans again), measurement (before the next reading)
  --fast                leave out the time that the mechanics take
  --help                show this text
)";

// An unknown name makes at() throw std::out_of_range, which Parse turns into its message. The
// three faults that spoil the value of a reading have no name here, so the command line cannot
// plan them. A new entry needs its words in kUsage too.
const std::map<std::string, sim::Fault> kFaults = {{"jam", sim::Fault::Jam},
                                                   {"cover", sim::Fault::CoverOpen},
                                                   {"fatal", sim::Fault::Fatal},
                                                   {"stop", sim::Fault::StopKey},
                                                   {"sensor", sim::Fault::SensorError},
                                                   {"authority", sim::Fault::NoAuthority},
                                                   {"long", sim::Fault::OverLongSheet},
                                                   {"cut", sim::Fault::CutLink},
                                                   {"silence", sim::Fault::Silence},
                                                   {"stall", sim::Fault::StallHead},
                                                   {"lose", sim::Fault::LoseReading},
                                                   {"repeat", sim::Fault::RepeatReading},
                                                   {"gap", sim::Fault::LoseLines}};

const std::map<std::string, sim::Phase> kPhases = {{"feed", sim::Phase::Feed},
                                                   {"capture", sim::Phase::Capture},
                                                   {"recognition", sim::Phase::Recognition},
                                                   {"band", sim::Phase::BandCapture},
                                                   {"measurement", sim::Phase::Measurement}};

// The defaults of sheetCount, skew and slip are repeated in kUsage and must change together with
// it.
struct Settings {
    bool wantsHelp = false;
    std::string address;
    bool usesTerminal = false;
    int sheetCount = 10;
    bool startsJobs = false;
    double skew = 1;
    double slip = 0.5;
    std::string qrText;
    std::vector<sim::PlannedFault> faults;
    // At 200 us a line, a capture step of 64 lines takes 12.8 ms, and 999 readings, one for each
    // of 37 x 27 patches, take 5 s. --fast puts a default Timing in place of this.
    sim::Timing timing = {.feed = 500ms, .move = 300ms, .line = 200us, .reading = 5ms};
};

// Splits `jam@measurement:2.5`, for example, at positions 3 and 15 into Jam, Measurement and 2500
// ms. `after` stays 0, so the fault strikes at the first such moment.
sim::PlannedFault ParseFault(const std::string& text) {
    const size_t at = text.find('@');
    // Without a colon the length below is huge, and substr stops at the end of the text. Without
    // an @, at + 1 wraps round to 0, so the whole text is looked up as a phase too and is refused,
    // as no name is in both maps.
    const size_t colon = text.find(':', at);
    sim::PlannedFault fault = {kFaults.at(text.substr(0, at)), kPhases.at(text.substr(at + 1, colon - at - 1))};
    if (colon != std::string::npos) {
        const std::chrono::duration<double> seconds(std::stod(text.substr(colon + 1)));
        // Like the exceptions of stod and at(), this is a std::logic_error, the kind that Parse
        // catches.
        if (seconds.count() < 0) throw std::invalid_argument(text);
        fault.clearsAfter = std::chrono::duration_cast<std::chrono::milliseconds>(seconds);
    }
    return fault;
}

// False means that the option is no flag, and Parse then takes the next argument as its value.
bool SetFlag(Settings& settings, const std::string& option) {
    if (option == "--help")
        settings.wantsHelp = true;
    else if (option == "--terminal")
        settings.usesTerminal = true;
    else if (option == "--fast")
        settings.timing = {};
    else if (option == "--jobs")
        settings.startsJobs = true;
    else
        return false;
    return true;
}

// --fault adds to a list and may be given repeatedly; for the other options the last value counts.
void SetValue(Settings& settings, const std::string& option, const std::string& value) {
    if (option == "--address")
        settings.address = value;
    else if (option == "--sheets")
        settings.sheetCount = std::stoi(value);
    else if (option == "--skew")
        settings.skew = std::stod(value);
    else if (option == "--slip")
        settings.slip = std::stod(value);
    else if (option == "--qr")
        settings.qrText = value;
    else if (option == "--fault")
        settings.faults.push_back(ParseFault(value));
    else
        throw std::invalid_argument(option);
}

Settings Parse(const std::vector<std::string>& arguments) {
    Settings settings;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        try {
            // `option` is bound before i moves on, so the message names the option and not its
            // value. A missing value makes at() throw; an unknown option ends in that exception
            // too when it comes last, and otherwise in the one from SetValue.
            if (!SetFlag(settings, option)) SetValue(settings, option, arguments.at(++i));
        } catch (const std::logic_error&) {
            throw std::runtime_error("bad option " + option + "; try --help");
        }
    }
    return settings;
}

// The number is the seed of both the design and the scanner, so sheets differ from one another
// without any state being kept between calls.
sim::FedSheet MakeSheet(const Settings& settings, int number) {
    const cv::Point2d qrOrigin(23, 265);  // millimetres
    sim::SheetDesign design = sim::A4Target();
    design.seed = static_cast<uint32_t>(number);
    if (!settings.qrText.empty())
        design.pictures.push_back(sim::QrPicture(qrOrigin, sim::EncodeQrModules(settings.qrText)));
    // Only the slip at the end is set. Mechanism::CurrentSlip blends towards it as the sheet
    // advances: with 0.5 mm, and none at the start, it is 0.25 mm each way at half the advance.
    return {.scanner = sim::Scanner(design, {.skew = settings.skew}, {.seed = design.seed}),
            .slipAtEnd = {.shift = {settings.slip, settings.slip}}};
}

// Flushes each line because stdout is fully buffered when it is a pipe, and a program waiting
// there for the address would otherwise not see it.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

/// Blocks the signal in this thread and in every thread that it starts afterwards, so that only sigwait takes it.
sigset_t BlockClearingSignal() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

[[noreturn]] void Serve(const Settings& settings) {
    // Must come before the Instrument starts its threads, which inherit the mask. A thread with
    // SIGUSR1 unblocked could receive it, and the default action ends the process.
    const sigset_t clearingSignal = BlockClearingSignal();
    sim::Instrument instrument({.timing = settings.timing, .say = Say});
    // Planned before a host can connect, so that the very first feed already counts.
    for (const sim::PlannedFault& fault : settings.faults) instrument.Plan(fault);
    const std::string name = settings.usesTerminal ? instrument.ServeTerminal() : instrument.ServeTcp(settings.address);
    Say(name);

    // makeSheet holds a reference to `settings`, which main owns and which outlasts this endless
    // function. The Operator is made after the name is printed, so its lines follow the name.
    const sim::Operator attendant(instrument, {.sheetCount = settings.sheetCount,
                                               .makeSheet = [&](int number) { return MakeSheet(settings, number); },
                                               .startsJobs = settings.startsJobs,
                                               .say = Say});
    for (;;) {
        int signal = 0;
        // The set holds just SIGUSR1, so `signal` needs no look. Further ones that arrive while
        // one is pending merge with it.
        if (sigwait(&clearingSignal, &signal) != 0) continue;
        instrument.ClearFault();
        Say("Cleared the fault.");
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Settings settings = Parse({argv + 1, argv + argc});
        // Serve does not return, so the usage is printed only for --help.
        if (!settings.wantsHelp) Serve(settings);
        std::fputs(kUsage, stdout);
        return 0;
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "zr5-sim: %s\n", exception.what());
        return 1;
    }
}
