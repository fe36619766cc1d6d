/*
 * Drives the head over the reference tiles and averages what it reads there. Measurement runs the
 * steps in a fixed order: the integration count is needed by every reading, the tile steps come
 * from a sampling run of the carriage, and the calibration comes before the first tile. Each tile
 * is then approached and read 30 times, and each reading is a chain of start, wait and fetch that
 * is tried up to 5 times. All steps block the caller, by polling either the carriage or the head
 * under a time limit.
 */
#include "workflow/ctilesequence.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "protocol/sensorcommands.h"
#include "store/impossiblereading.h"
#include "store/storeerrors.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kName = "CTileSequence::Measurement";

constexpr int kReadingsPerTile = 30;
constexpr int kTriesPerReading = 5;
constexpr int kHomingTries = 10;

constexpr auto kHomingPause = 1000ms;
constexpr auto kMotionLimit = 30s;
constexpr auto kReadingTimeout = 5000ms;
constexpr auto kHeadPollingStep = 10ms;
constexpr auto kHeadBusyLimit = 60s;

// The stretch of the carriage's way on which the tiles lie, in drive pulses.
constexpr uint32_t kFirstSampledPulse = 2500;
// Both ends are sampled, so the run gives up to 5000 - 2500 + 1 = 2501 samples.
constexpr uint32_t kLastSampledPulse = 5000;
constexpr JIG_PositionCalibration kSamplingRun = {{0, 45, kFirstSampledPulse, 0, kLastSampledPulse, 0}};

// Kinds of the head's commands.
constexpr uint8_t kCalibrationKind = 0;
constexpr uint8_t kTileReadingKind = 2;
constexpr uint8_t kResetKind = 5;

using HeadStatus = CSensorCommand0x00;

// Either word alone can show that the work goes on, so the head counts as finished only when both
// have left their busy values.
bool IsCalibrating(const JIG_SensorStatus& status) {
    return status.CalcStatus == HeadStatus::kCalculatingCalibration ||
           status.ControlStatus == HeadStatus::kControlCalibrating;
}

bool IsMeasuring(const JIG_SensorStatus& status) {
    return status.CalcStatus == HeadStatus::kCalculatingMeasurement ||
           status.ControlStatus == HeadStatus::kControlMeasuring;
}

/// The even number of integration steps that fill a reading; `base` is the length of one step, in tenths.
uint16_t IntegrationCount(uint32_t base) {
    constexpr float kReadingLength = 61.000004F;  // just above 61, so that an exact quotient is not rounded down
    if (base == 0) return 0;
    // A base of 10 is a step of 1.0 and gives 61, made even as 60; a base of 5 gives 122, which
    // stays. A base above 305 gives less than 2 and so ends as 0, which ChooseIntegrationCount
    // refuses like a base of 0.
    const auto count = static_cast<uint16_t>(kReadingLength / (base / 10.0));
    return count - count % 2;
}

}  // namespace

ErrorCode CTileSequence::Measurement(std::span<Record> results) {
    std::printf("%s start\n", kName);
    // Checked before anything moves, since MeasureTiles writes to `results[tile]` without a check
    // of its own.
    if (results.size() < JIG_TILE_COUNT) return kErrNoRoomForTiles;

    TileSteps steps{};
    if (const ErrorCode error = ChooseIntegrationCount()) return error;
    if (const ErrorCode error = LocateTiles(steps)) return error;
    if (const ErrorCode error = CalibrateHead()) return error;
    if (const ErrorCode error = MeasureTiles(steps, results)) return error;
    m_core.GoHomeSensor();
    return WaitWhile(Mecha::Homing);
}

ErrorCode CTileSequence::ChooseIntegrationCount() {
    uint8_t sensorResult = 0;
    JIG_SensorUniqueValue unique{};
    if (const ErrorCode error = m_core.Sensor_GetUniqueValue(sensorResult, unique)) return error;
    // A refusal by the head becomes a count of 0 too, so that one test below covers a refusal and
    // an unusable base.
    m_integrationCount = sensorResult == 0 ? IntegrationCount(unique.integrationBase) : 0;
    return m_integrationCount != 0 ? kOk : kErrNoIntegrationCount;
}

// Only a home command that fails is repeated, up to 10 times with a second's pause after each
// failure. Once the command is accepted, the result of the wait for the motion is final, even if
// it is an error.
ErrorCode CTileSequence::GoHomeWithRetries() {
    ErrorCode error = kOk;
    for (int tries = 0; tries < kHomingTries; ++tries) {
        error = m_core.GoHomeSensor();
        if (error == kOk) return WaitWhile(Mecha::Homing);
        platform::SleepFor(kHomingPause);
    }
    return error;
}

ErrorCode CTileSequence::LocateTiles(TileSteps& steps) {
    if (const ErrorCode error = GoHomeWithRetries()) return error;
    if (const ErrorCode error = m_core.StartPositionCalibration(kSamplingRun)) return error;
    if (const ErrorCode error = WaitWhile(Mecha::CalibratingPosition)) return error;

    std::vector<uint32_t> samples(kLastSampledPulse - kFirstSampledPulse + 1);
    JIG_SensorPositionCalibration request = {.mode = CSensorCommand0x04::kFirstPageMode,
                                             .count = 0,
                                             .bufferSize = static_cast<uint32_t>(std::span(samples).size_bytes()),
                                             .buffer = samples.data()};
    uint8_t sensorResult = 0;
    if (const ErrorCode error = m_core.Sensor_PositionCalibration(sensorResult, request)) return error;
    // Sample 0 was taken at pulse 2500, so that offset goes along with the samples.
    return DetectTilePositions(std::span(samples).first(request.count), kFirstSampledPulse, steps);
}

ErrorCode CTileSequence::CalibrateHead() {
    // The sampling run has left the carriage out on its way, so it is sent home before the head is
    // calibrated.
    m_core.GoHomeSensor();
    WaitWhile(Mecha::Homing);

    uint8_t sensorResult = 0;
    if (const ErrorCode error = m_core.Sensor_DoCalibration(sensorResult, kCalibrationKind)) return error;
    if (sensorResult != 0) return kOk;  // the head goes on with the calibration that it has

    JIG_SensorStatus status{};
    if (const ErrorCode error = WaitForHead(IsCalibrating, kReplyTimeout, sensorResult, status)) return error;
    // The head can finish its calibration and still report that it failed, hence this second look
    // at the status.
    return status.CalibrationResult == 0 ? kOk : kErrTileCalibration;
}

/// A tile that is not reached fails the whole, but only after the others have been tried.
ErrorCode CTileSequence::MeasureTiles(const TileSteps& steps, std::span<Record> results) {
    // Holds the error of the latest drive that failed. If tile 2 is not reached, its result stays
    // unwritten, tile 3 is still tried, and the error of tile 2 is returned at the end. A tile
    // that is reached but cannot be read ends the loop at once.
    ErrorCode pending = kOk;
    for (int tile = 0; tile < JIG_TILE_COUNT; ++tile) {
        if (const ErrorCode error = DriveBy(steps[tile])) {
            pending = error;
            continue;
        }
        if (const ErrorCode error = MeasureTile(tile, results[tile])) return error;
    }
    return pending;
}

ErrorCode CTileSequence::DriveBy(uint32_t pulses) {
    if (const ErrorCode error = m_core.DrivePulse({{1, pulses, 0, 130, 0}})) return error;
    return WaitWhile(Mecha::Driving);
}

ErrorCode CTileSequence::MeasureTile(int tile, Record& average) {
    // The sum is kept apart from `average`, which is written only when all 30 readings have
    // succeeded. One reading that fails all its tries fails the tile.
    Record sum{};
    for (int number = 0; number < kReadingsPerTile; ++number) {
        Record reading{};
        if (const ErrorCode error = TakeReading({.tile = tile, .reading = number}, reading)) return error;
        std::ranges::transform(sum, reading, sum, std::plus());
    }
    std::ranges::transform(sum, average, [](float value) { return value / kReadingsPerTile; });
    return kOk;
}

// `attempt` is a copy, so counting its retries here does not touch the caller's. Each step runs
// only if the one before it succeeded, and the error of the last try is the one returned.
ErrorCode CTileSequence::TakeReading(Attempt attempt, Record& reading) {
    ErrorCode error = kOk;
    for (; attempt.retry < kTriesPerReading; ++attempt.retry) {
        error = StartHead(kTileReadingKind, m_integrationCount, attempt);
        if (error == kOk) error = AwaitReading(attempt);
        if (error == kOk) error = FetchReading(attempt, reading);
        if (error == kOk) break;
        // The head is reset after every failed try, the last one included, so that the next start
        // does not meet a half-finished measurement. The reset's own result does not count:
        // `error` keeps the cause of the failed try.
        StartHead(kResetKind, 0, attempt);
    }
    return error;
}

ErrorCode CTileSequence::StartHead(uint8_t kind, uint16_t parameter, const Attempt& attempt) {
    uint8_t sensorResult = 0;
    const ErrorCode error = m_core.Sensor_StartMeasure(sensorResult, kind, parameter, kReadingTimeout);
    if (error == kOk) return kOk;
    std::printf(
        "%s(). m_pCore->Sensor_StartMeasure(%d) failed. result = %d, sensorResult = %d, integrationCount = %d, "
        "tileNo = %d, measurementCount = %d, retry = %d\n",
        kName, kind, error, sensorResult, m_integrationCount, attempt.tile, attempt.reading, attempt.retry);
    return error;
}

ErrorCode CTileSequence::AwaitReading(const Attempt& attempt) {
    uint8_t sensorResult = 0;
    JIG_SensorStatus status{};
    const ErrorCode error = WaitForHead(IsMeasuring, kReadingTimeout, sensorResult, status);
    // A call that worked can still carry a refusal from the head in `sensorResult`; both have to
    // be clear.
    if (error == kOk && sensorResult == 0) return kOk;
    std::printf(
        "%s(). m_pCore->Sensor_GetStatus() failed. result = %d, sensorResult = %d, tileNo = %d, "
        "measurementCount = %d, retry = %d\n",
        kName, error, sensorResult, attempt.tile, attempt.reading, attempt.retry);
    std::printf(
        "status.ControlStatus = %d, status.CalcStatus = %d, status.MeasureDataSum = %d, status.FatalError = %d, "
        "status.Warning = %d, status.CalibrationResult = %d\n",
        status.ControlStatus, status.CalcStatus, status.MeasureDataSum, status.FatalError, status.Warning,
        status.CalibrationResult);
    return error != kOk ? error : kSensorStatusErrors.unfit;
}

/// A reading that no surface can give fails its try, as one that the head refuses does.
ErrorCode CTileSequence::FetchReading(const Attempt& attempt, Record& reading) {
    uint8_t sensorResult = 0;
    const ErrorCode error = m_core.Sensor_GetMeasureData(sensorResult, reading, kReadingTimeout);
    const bool isRead = error == kOk && sensorResult == 0;
    if (isRead && !IsImpossibleReading(reading)) return kOk;
    std::printf(
        "%s(). m_pCore->Sensor_GetMeasureData() failed. result = %d, sensorResult = %d, tileNo = %d, "
        "measurementCount = %d, retry = %d\n",
        kName, error, sensorResult, attempt.tile, attempt.reading, attempt.retry);
    // The error of the call comes first, then the head's refusal, and only a reading that did
    // arrive can be called impossible.
    if (error != kOk) return error;
    return sensorResult != 0 ? kSensorMeasureDataErrors.unfit : kErrImpossibleReading;
}

ErrorCode CTileSequence::WaitWhile(Mecha motion) {
    return m_core.PollingStatus(motion, MechaWait::While, kMotionLimit);
}

ErrorCode CTileSequence::WaitForHead(bool (*isBusy)(const JIG_SensorStatus&), std::chrono::milliseconds timeout,
                                     uint8_t& sensorResult, JIG_SensorStatus& status) {
    // The limit of 60 seconds is for the whole wait, while `timeout` is for one question. It is
    // tested only between questions, so a question asked just before the deadline may still run
    // for its full `timeout`.
    const platform::TimePoint deadline = platform::Now() + kHeadBusyLimit;
    while (platform::Now() < deadline) {
        if (const ErrorCode error = m_core.Sensor_GetStatus(sensorResult, status, timeout)) return error;
        // Not busy means only that the work has ended. Whether it went well is for the caller to
        // read from `sensorResult` and `status`.
        if (!isBusy(status)) return kOk;
        platform::SleepFor(kHeadPollingStep);
    }
    return kErrStatusDidNotEnd;
}
