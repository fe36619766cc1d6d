/*
 * Moves sheets, carriage and head through a state machine that has deadlines instead of a thread.
 * A command checks the motion, then Begin sets a new one and the time it is due; Step, called from
 * outside, delivers lines or readings when that time has come. Sheets pass from the waiting queue
 * into the unit in DrawIn and leave it in Reset. Planned faults are counted down in Reach and lie
 * ready until TakeDueFaults fetches them. Nothing here locks, so calls must be serialised, as
 * Instrument does with its mutex.
 */
#include "simulator/instrument/mechanism.h"

#include <algorithm>
#include <utility>

#include "simulator/instrument/tiles.h"

namespace sim {
namespace {

/// The host looks at the status only now and then, and must not miss the feed. So a sheet that it asked for stays in
/// the rollers until it shows the panel for feeding, or for this long.
constexpr std::chrono::seconds kFeedAcknowledgeTimeout{10};

constexpr int kLinesPerStep = 64;
constexpr int kHighestLineNumber = INT16_MAX;
constexpr int kLastLineOfOverLongSheet = 19'200;
constexpr int kSpoiltBand = 10;  // 480 nm

// A NaN coordinate fails these comparisons and so counts as out of reach.
bool IsWithinReach(const cv::Point2f& point) {
    return point.x >= 0 && point.x < kSensorWidth && point.y >= 0 && point.y <= kHighestLineNumber;
}

/// The line, counted from the capture's first, at which a fault of its phase strikes. A band's section starts at the
/// top of the sheet the first time, and its band is at its end; so there it strikes two steps before the end, and lines
/// that a lost step leaves out are among those that the band reads.
int FaultMomentOf(bool isWholeSheet, int lineCount) {
    // A section of 1,000 lines gives max(500, 872) = 872; one of 100 lines gives 50, since 100 -
    // 128 is negative.
    const int middle = lineCount / 2;
    return isWholeSheet ? middle : std::max(middle, lineCount - 2 * kLinesPerStep);
}

}  // namespace

Paper Mechanism::PaperState() const { return waiting_.empty() ? Paper::None : tray_; }

bool Mechanism::IsAtRest() const {
    return motion_ == Motion::Ready || motion_ == Motion::AwaitingSheet || motion_ == Motion::SheetInPlace;
}

void Mechanism::Begin(Motion motion, platform::Duration duration) {
    motion_ = motion;
    due_ = platform::Now() + duration;
}

void Mechanism::Load(std::shared_ptr<const LoadedSheet> sheet, Tray tray) {
    // Only a sheet that finds the queue empty sets the state of the tray; later ones join what is
    // there.
    if (waiting_.empty()) tray_ = tray == Tray::Feeder ? Paper::NewStack : Paper::SingleSheet;
    waiting_.push_back(std::move(sheet));
    FeedIfAsked();
}

void Mechanism::AskForSheet() {
    if (motion_ == Motion::Ready) motion_ = Motion::AwaitingSheet;
    FeedIfAsked();
}

void Mechanism::StopAskingForSheet() {
    if (motion_ == Motion::AwaitingSheet) motion_ = Motion::Ready;
}

void Mechanism::FeedIfAsked() {
    if (motion_ == Motion::AwaitingSheet && !waiting_.empty()) DrawIn(kFeedAcknowledgeTimeout);
}

void Mechanism::AcknowledgeFeed() {
    // Puts the feed's own time, counted from now, in place of what is left of the wait for the
    // host.
    if (motion_ == Motion::Feeding) Begin(Motion::Feeding, timing_.feed);
}

Result Mechanism::Feed() {
    if (!IsAtRest() || HasSheet()) return kNotNow;
    if (waiting_.empty()) return kNotThere;
    DrawIn(timing_.feed);
    return kDone;
}

void Mechanism::DrawIn(platform::Duration duration) {
    sheet_ = std::move(waiting_.front());
    waiting_.pop_front();
    if (tray_ == Paper::NewStack) tray_ = Paper::RestOfStack;
    // measuredPoints_ is cleared below and not in Reset, so the points of an ejected sheet can be
    // read until the next one is drawn in.
    isCaptured_ = false;
    advance_ = 0;
    measuredPoints_.clear();
    Begin(Motion::Feeding, duration);
}

Result Mechanism::Eject() {
    if (IsHalted()) return kNotNow;
    Reset();
    return kDone;
}

void Mechanism::Reset() {
    // An over-long fault that struck with no sheet in is kept for the next one, so this test must
    // come before sheet_ is dropped.
    if (HasSheet()) isOverLong_ = false;
    sheet_.reset();
    capture_ = {};
    headPosition_.reset();
    nextReadingCopies_ = 1;
    losesNextLines_ = false;
    isStalled_ = false;
    nextReadingSpoil_.reset();
    stop_ = Stop::None;
    motion_ = Motion::Ready;
}

int Mechanism::LastLineOfSheet() const {
    if (isOverLong_) return kLastLineOfOverLongSheet;
    return std::min(sheet_->fed.firstLine + sheet_->scan.rows - 1, kHighestLineNumber);
}

int32_t Mechanism::ReadLineWord() {
    if (!HasSheet()) return 0;
    if (!isCaptured_) return LastLineOfSheet() + 1;
    Reach(Phase::Recognition);
    return sheet_->fed.firstLine;
}

Result Mechanism::CaptureSheet() {
    if (motion_ != Motion::SheetInPlace) return kNotNow;
    const int first = sheet_->fed.firstLine;
    capture_ = {.isWholeSheet = true, .firstLine = first, .nextLine = first, .lines = sheet_->scan};
    Begin(Motion::Capturing, {});
    return kDone;
}

Result Mechanism::CaptureSection(uint32_t firstLine, uint32_t lastLine) {
    if (firstLine > lastLine || lastLine > kHighestLineNumber) return kBadRange;
    if (motion_ != Motion::SheetInPlace) return kNotNow;
    const auto first = static_cast<int>(firstLine);
    capture_ = {.firstLine = first, .lastLine = static_cast<int>(lastLine), .nextLine = first};
    // StepCapture scans with CurrentSlip, so the advance must first be brought up to the end of
    // the section.
    AdvanceTo(static_cast<float>(lastLine));
    Begin(Motion::Capturing, {});
    return kDone;
}

void Mechanism::AdvanceTo(float line) {
    advance_ = std::clamp((double{line} - sheet_->fed.firstLine) / sheet_->scan.rows, advance_, 1.0);
}

Slip Mechanism::CurrentSlip() const {
    const Slip& start = sheet_->fed.slipAtStart;
    const Slip& end = sheet_->fed.slipAtEnd;
    return {.shift = start.shift + (end.shift - start.shift) * advance_,
            .turn = start.turn + (end.turn - start.turn) * advance_,
            .pivot = end.pivot};
}

Result Mechanism::Measure(std::deque<cv::Point2f> points) {
    // An empty list passes, and the measurement then ends after one reading time without a
    // reading.
    if (!std::all_of(points.begin(), points.end(), IsWithinReach)) return kBadRange;
    if (motion_ != Motion::SheetInPlace) return kNotNow;
    pendingPoints_ = std::move(points);
    Begin(Motion::Measuring, timing_.reading);
    return kDone;
}

void Mechanism::StopMeasuring() {
    AcknowledgeFeed();
    isStalled_ = false;
    if (motion_ == Motion::Measuring) ComeToRest();
}

void Mechanism::RequestStop(Stop cause) {
    // Stays set until Reset, so a feed or capture under way can finish, but no further reading is
    // taken from this sheet.
    stop_ = cause;
    StopMeasuring();
}

Result Mechanism::GoHome() {
    if (IsHalted()) return kNotNow;
    carriagePulses_ = 0;
    headPosition_.reset();
    Begin(Motion::Homing, timing_.move);
    return kDone;
}

Result Mechanism::DriveBy(int pulses) {
    if (!IsAtRest()) return kNotNow;
    carriagePulses_ += pulses;
    headPosition_.reset();
    Begin(Motion::Driving, timing_.move);
    return kDone;
}

Result Mechanism::MoveTo(const cv::Point2f& point) {
    if (!IsWithinReach(point)) return kBadRange;
    if (motion_ != Motion::SheetInPlace) return kNotNow;
    headPosition_ = point;
    Begin(Motion::Driving, timing_.move);
    return kDone;
}

Result Mechanism::CalibratePosition() {
    if (!IsAtRest()) return kNotNow;
    Begin(Motion::CalibratingPosition, timing_.move);
    return kDone;
}

Reading Mechanism::ReadUnderHead() const {
    if (!headPosition_) return ReadingAtPulse(carriagePulses_);
    return sheet_->fed.scanner.ReadAt(cv::Point2d(*headPosition_) - cv::Point2d(0, sheet_->fed.firstLine),
                                      CurrentSlip());
}

bool Mechanism::Reach(Phase phase) {
    for (PlannedFault& plan : planned_) {
        // A plan with `after` = 20 reaches 0 in twenty moments and strikes at the 21st. The result
        // is also true while faults from an earlier moment have not been fetched.
        if (plan.phase == phase && --plan.after < 0) dueFaults_.push_back(plan);
    }
    std::erase_if(planned_, [](const PlannedFault& plan) { return plan.after < 0; });
    return !dueFaults_.empty();
}

std::vector<PlannedFault> Mechanism::TakeDueFaults() { return std::exchange(dueFaults_, {}); }

std::optional<platform::TimePoint> Mechanism::NextStep() const {
    if (IsAtRest() || IsHalted() || IsStalled()) return std::nullopt;
    return due_;
}

MechanismOutput Mechanism::Step() {
    // The runner also steps after changes that have nothing to do with the mechanism, so a call
    // before the time must have no effect.
    if (!NextStep() || platform::Now() < due_) return {};
    if (motion_ == Motion::Capturing) return StepCapture();
    if (motion_ == Motion::Measuring) return StepMeasurement();
    // A fault due at the feed holds back the arrival in this step, so that it can be fetched
    // before the sheet is in place.
    if (motion_ != Motion::Feeding || !Reach(Phase::Feed)) ComeToRest();
    return {};
}

MechanismOutput Mechanism::StepCapture() {
    Capture& capture = capture_;
    // Worked out anew at each step, as the sheet can become over-long during its capture.
    if (capture.isWholeSheet) capture.lastLine = LastLineOfSheet();
    const int lineCount = capture.lastLine - capture.firstLine + 1;
    if (capture.lines.empty())
        capture.lines =
            sheet_->fed.scanner.ScanLines(capture.firstLine - sheet_->fed.firstLine, lineCount, CurrentSlip());

    const int done = capture.nextLine - capture.firstLine;
    if (done >= lineCount) {
        isCaptured_ |= capture.isWholeSheet;
        ComeToRest();
        return {};
    }
    const int count = std::min(kLinesPerStep, lineCount - done);
    // Rows beyond the scanned lines, as on an over-long sheet, keep the backing level.
    MechanismOutput output = {capture.nextLine, cv::Mat(count, kSensorWidth, CV_8UC1, kBackingLevel), {}};
    for (int i = 0; i < count && done + i < capture.lines.rows; ++i)
        capture.lines.row(done + i).copyTo(output.lines.row(i));

    if (std::exchange(losesNextLines_, false)) output.lines = cv::Mat();
    capture.nextLine += count;
    // Counted from the previous due time, not from now, so that the delays of late steps do not
    // add up.
    due_ += timing_.line * count;
    const int moment = FaultMomentOf(capture.isWholeSheet, lineCount);
    if (done <= moment && moment < done + count) Reach(capture.isWholeSheet ? Phase::Capture : Phase::BandCapture);
    return output;
}

MechanismOutput Mechanism::StepMeasurement() {
    MechanismOutput output;
    if (stop_ == Stop::None && !pendingPoints_.empty()) {
        // Leaves before the point is taken off the queue, so the point stays pending.
        if (Reach(Phase::Measurement)) return output;
        headPosition_ = pendingPoints_.front();
        pendingPoints_.pop_front();
        AdvanceTo(headPosition_->y);
        measuredPoints_.push_back(*headPosition_);
        Reading reading = ReadUnderHead();
        if (const std::optional<float> spoil = std::exchange(nextReadingSpoil_, std::nullopt))
            reading[kSpoiltBand] = *spoil;
        // Copies of 0 lose the reading and 2 repeat it; the point is recorded once in either case.
        output.readings.insert(output.readings.end(), std::exchange(nextReadingCopies_, 1), reading);
        due_ += timing_.reading;
    }
    // The motion ends in the same step as the last reading, without waiting out its time.
    if (stop_ != Stop::None || pendingPoints_.empty()) ComeToRest();
    return output;
}

}  // namespace sim
