// The moving parts of the simulated base unit: the paper path, the CIS and the carriage.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "simulator/instrument/faults.h"
#include "simulator/instrument/wire.h"
#include "simulator/sheet/scanner.h"

namespace sim {

/// The status word `mecha`.
enum class Motion : uint32_t {
    Ready = 2,
    AwaitingSheet = 3,  ///< The host has had the panel ask for one.
    Feeding = 4,
    SheetInPlace = 5,
    Capturing = 6,
    Measuring = 7,
    Driving = 8,
    CalibratingPosition = 9,
    Homing = 11,
    Jammed = 100,
    CoverOpen = 103,
    Fatal = 104,
};

/// The status words `stop` and `paper`.
enum class Stop : uint32_t { None = 0, Key = 1, SensorError = 2 };
enum class Paper : uint32_t { None = 0, SingleSheet = 1, NewStack = 2, RestOfStack = 3 };

/// How long the mechanics take. By default no time at all.
struct Timing {
    std::chrono::microseconds feed{0};
    std::chrono::microseconds move{0};  ///< Any run of the carriage without readings.
    std::chrono::microseconds line{0};
    std::chrono::microseconds reading{0};  ///< Also a calibration of the head.
};

/// A sheet, and what happens to it in the instrument.
struct FedSheet {
    Scanner scanner;

    /// The sheet is rewound after its capture, and slips as the measurement advances over it: evenly from the first of
    /// these to the second, whose pivot counts.
    Slip slipAtStart = {};
    Slip slipAtEnd = {};

    int firstLine = 40;  ///< The number that the unit gives to line 0 of the scan.
};

/// A sheet with its whole scan, which is drawn ahead so that the unit never stalls over it.
struct LoadedSheet {
    explicit LoadedSheet(FedSheet sheet) : fed(std::move(sheet)), scan(fed.scanner.Scan()) {}

    FedSheet fed;
    cv::Mat scan;
};

enum class Tray { Single, Feeder };

/// What a step of the mechanism brought forth.
struct MechanismOutput {
    int firstLine = 0;
    cv::Mat lines;
    std::vector<Reading> readings;
};

/// Each command only starts a motion; Step carries it on. Commands return the unit's result.
class Mechanism {
public:
    explicit Mechanism(const Timing& timing) : timing_(timing) {}

    Motion CurrentMotion() const { return motion_; }
    Stop StopCause() const { return stop_; }
    Paper PaperState() const;
    bool HasSheet() const { return sheet_ != nullptr; }
    size_t SheetsWaiting() const { return waiting_.size(); }

    /// Where the head has read on the present or the last sheet, in CIS pixels and the unit's line numbers.
    const std::vector<cv::Point2f>& MeasuredPoints() const { return measuredPoints_; }

    // The paper path.
    void Load(std::shared_ptr<const LoadedSheet> sheet, Tray tray);
    void AskForSheet();
    void StopAskingForSheet();

    /// The host has seen that a sheet it asked for is coming in.
    void AcknowledgeFeed();
    Result Feed();
    Result Eject();

    // The CIS.
    Result CaptureSheet();
    Result CaptureSection(uint32_t firstLine, uint32_t lastLine);

    /// The line count before the sheet's capture, its first line after it.
    int32_t ReadLineWord();

    // The carriage.
    Result Measure(std::deque<cv::Point2f> points);
    void StopMeasuring();
    Result GoHome();
    Result DriveBy(int pulses);
    Result MoveTo(const cv::Point2f& point);
    Result CalibratePosition();
    int CarriagePulses() const { return carriagePulses_; }
    cv::Point2f HeadPosition() const { return headPosition_.value_or(cv::Point2f()); }

    /// What the head would read where it stands.
    Reading ReadUnderHead() const;

    // Faults.
    void Plan(const PlannedFault& fault) { planned_.push_back(fault); }

    /// The planned faults whose moment has come, for the unit to strike with.
    std::vector<PlannedFault> TakeDueFaults();
    void Halt(Motion fault) { motion_ = fault; }
    void RequestStop(Stop cause);
    void LengthenSheet() { isOverLong_ = true; }

    /// The next reading is sent this many times.
    void MiscountNextReading(int copies) { nextReadingCopies_ = copies; }
    void LoseNextLines() { losesNextLines_ = true; }
    void StallHead() { isStalled_ = true; }
    bool IsStalled() const { return isStalled_ && motion_ == Motion::Measuring; }
    /// The next reading sends `value` in place of one of its reflectance factors.
    void SpoilNextReading(float value) { nextReadingSpoil_ = value; }

    /// Ends every fault and motion, and takes the sheet out.
    void Reset();

    /// When Step next has something to do.
    std::optional<platform::TimePoint> NextStep() const;
    MechanismOutput Step();

private:
    struct Capture {
        bool isWholeSheet = false;
        int firstLine = 0;
        int lastLine = 0;
        int nextLine = 0;
        cv::Mat lines = {};
    };

    bool IsHalted() const { return motion_ >= Motion::Jammed; }
    bool IsAtRest() const;
    void Begin(Motion motion, platform::Duration duration);
    void ComeToRest() { motion_ = HasSheet() ? Motion::SheetInPlace : Motion::Ready; }
    void FeedIfAsked();
    void DrawIn(platform::Duration duration);

    /// Counts a moment of `phase`, and says whether a fault is due at it.
    bool Reach(Phase phase);

    int LastLineOfSheet() const;
    Slip CurrentSlip() const;
    void AdvanceTo(float line);
    MechanismOutput StepCapture();
    MechanismOutput StepMeasurement();

    Timing timing_;
    Motion motion_ = Motion::Ready;
    Stop stop_ = Stop::None;
    platform::TimePoint due_;

    std::deque<std::shared_ptr<const LoadedSheet>> waiting_;
    Paper tray_ = Paper::None;
    std::shared_ptr<const LoadedSheet> sheet_;
    bool isCaptured_ = false;
    bool isOverLong_ = false;
    double advance_ = 0;  // how far the measurement has moved the sheet on, from 0 to 1
    Capture capture_;

    int carriagePulses_ = 0;
    std::optional<cv::Point2f> headPosition_;  // while the head is over the sheet
    std::deque<cv::Point2f> pendingPoints_;
    std::vector<cv::Point2f> measuredPoints_;
    int nextReadingCopies_ = 1;
    bool losesNextLines_ = false;
    bool isStalled_ = false;
    std::optional<float> nextReadingSpoil_;

    std::vector<PlannedFault> planned_;
    std::vector<PlannedFault> dueFaults_;
};

}  // namespace sim
