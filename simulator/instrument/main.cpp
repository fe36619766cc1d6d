// zr5-sim: a simulated ZR-5 with sheets in it, for trying a host without the instrument.

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "simulator/instrument/instrument.h"
#include "simulator/sheet/qrcode.h"
#include "simulator/sheet/samplesheets.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kUsage = R"(Usage: zr5-sim [OPTION...]

Simulates a ZR-5 with A4 charts of 37 x 27 patches. Prints what a host must connect to,
and serves until it is killed.

  --address ADDRESS     serve TCP port 49152 at this loopback address (default: a free one)
  --terminal            serve a pseudo-terminal instead, as if on USB
  --sheets COUNT        put so many sheets in the feeder (default: a single sheet)
  --skew DEGREES        feed the sheets turned clockwise (default: 1)
  --slip MM             let a sheet slip so far, sideways and onward, while it is measured (default: 0.5)
  --qr TEXT             print a QR code with this text below the chart
  --fault FAULT@PHASE   let a fault strike once
                          FAULT: jam, cover, fatal, stop, sensor, authority, long, cut, silence
                          PHASE: feed, capture, recognition, band, measurement
  --fast                leave out the time that the mechanics take
  --help                show this text
)";

const std::map<std::string, sim::Fault> kFaults = {{"jam", sim::Fault::Jam},
                                                   {"cover", sim::Fault::CoverOpen},
                                                   {"fatal", sim::Fault::Fatal},
                                                   {"stop", sim::Fault::StopKey},
                                                   {"sensor", sim::Fault::SensorError},
                                                   {"authority", sim::Fault::NoAuthority},
                                                   {"long", sim::Fault::OverLongSheet},
                                                   {"cut", sim::Fault::CutLink},
                                                   {"silence", sim::Fault::Silence}};

const std::map<std::string, sim::Phase> kPhases = {{"feed", sim::Phase::Feed},
                                                   {"capture", sim::Phase::Capture},
                                                   {"recognition", sim::Phase::Recognition},
                                                   {"band", sim::Phase::BandCapture},
                                                   {"measurement", sim::Phase::Measurement}};

struct Settings {
    bool wantsHelp = false;
    std::string address;
    bool usesTerminal = false;
    int sheetsInFeeder = 0;
    double skew = 1;
    double slip = 0.5;
    std::string qrText;
    std::vector<sim::PlannedFault> faults;
    sim::Timing timing = {.feed = 500ms, .move = 300ms, .line = 200us, .reading = 5ms};
};

sim::PlannedFault ParseFault(const std::string& text) {
    const size_t at = text.find('@');
    return {kFaults.at(text.substr(0, at)), kPhases.at(text.substr(at + 1))};
}

bool SetFlag(Settings& settings, const std::string& option) {
    if (option == "--help")
        settings.wantsHelp = true;
    else if (option == "--terminal")
        settings.usesTerminal = true;
    else if (option == "--fast")
        settings.timing = {};
    else
        return false;
    return true;
}

void SetValue(Settings& settings, const std::string& option, const std::string& value) {
    if (option == "--address")
        settings.address = value;
    else if (option == "--sheets")
        settings.sheetsInFeeder = std::stoi(value);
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
            if (!SetFlag(settings, option)) SetValue(settings, option, arguments.at(++i));
        } catch (const std::logic_error&) {
            throw std::runtime_error("bad option " + option + "; try --help");
        }
    }
    return settings;
}

sim::FedSheet MakeSheet(const Settings& settings, uint32_t number) {
    const cv::Point2d qrOrigin(23, 265);  // millimetres
    sim::SheetDesign design = sim::A4Target();
    design.seed = number;
    if (!settings.qrText.empty())
        design.pictures.push_back(sim::QrPicture(qrOrigin, sim::EncodeQrModules(settings.qrText)));
    return {.scanner = sim::Scanner(design, {.skew = settings.skew}, {.seed = number}),
            .slipAtEnd = {.shift = {settings.slip, settings.slip}}};
}

[[noreturn]] void Serve(const Settings& settings) {
    sim::Instrument instrument({.timing = settings.timing});
    for (const sim::PlannedFault& fault : settings.faults) instrument.Plan(fault);
    if (settings.sheetsInFeeder <= 0) instrument.InsertSheet(MakeSheet(settings, 1));
    for (int number = 1; number <= settings.sheetsInFeeder; ++number)
        instrument.LoadFeeder({MakeSheet(settings, number)});

    const std::string name = settings.usesTerminal ? instrument.ServeTerminal() : instrument.ServeTcp(settings.address);
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(1h);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Settings settings = Parse({argv + 1, argv + argc});
        if (!settings.wantsHelp) Serve(settings);
        std::fputs(kUsage, stdout);
        return 0;
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "zr5-sim: %s\n", exception.what());
        return 1;
    }
}
