#include "workflow/cmeasurementthread.h"

#include <cmath>

#include "core/coreerrors.h"
#include "diagnostics/sdklog.h"
#include "geometry/patchinfo.h"
#include "workflow/apperrors.h"

namespace {

constexpr uint32_t kMaxBatchPoints = 110;
constexpr uint32_t kBandBufferSize = kMaxBandLines * ZR5_CIS_WIDTH;

// How long the unit may go on without a sign: a reading during a line, its coming to rest after the last one.
constexpr std::chrono::seconds kReadingsTimeout{30};
constexpr std::chrono::seconds kSettlingLimit{30};

// Distances between a point and the one before it, in CIS pixels along both axes.
constexpr float kLeastDistanceInAChunk = 11;
constexpr float kSamePointDistance = 1;

/// With the settings at which the library runs the carriage.
constexpr JIG_LineMeasurement kLineRequest = {JIG_LINE_MEASURE, 130, 150, 0, 0, 65, 0, 0, nullptr};

// The numbers by which the log tells the places of a band apart.
constexpr int kPlacePlanned = 342;
constexpr int kPlaceNotScanned = 349;
constexpr int kPlaceCorrected = 357;
constexpr int kPlaceNotMeasured = 436;

bool IsStillArriving(ErrorCode error) {
    return error == kErrSectionEmpty || error == kErrSectionStartMissing || error == kErrSectionEndMissing;
}

/// The carriage is back on the side of its calibration tile.
bool EndsLeftwardRail(const JIG_PatchPosition& request) {
    constexpr PatchFlags kBoth = kPatchLeftward | kPatchLeftEnd;
    return (request.localFlags & kBoth) == kBoth;
}

/// A line that was broken off lacks readings, and those of a further line would be filed in their place. So it is
/// not over until the verdict on the stop has come.
bool IsMeasuring(const DeviceStatusWords& unit) {
    const bool isVerdictDue = unit.stop == StopCause::StopKey || unit.HasSensorError();
    return unit.mecha == Mecha::Measuring || isVerdictDue;
}

/// A unit that asks for the next sheet has none in it: the operator has taken it out.
bool IsSheetGone(const DeviceStatusWords& unit) { return unit.IsReady(); }

bool AreWithin(float distance, const JIG_LinePoint& one, const JIG_LinePoint& other) {
    return std::abs(one.x - other.x) < distance && std::abs(one.y - other.y) < distance;
}

/// The points up to the first that is too close to the one before it. If it is all but the same, it is moved aside.
std::span<JIG_LinePoint> CutChunk(std::span<JIG_LinePoint> points) {
    for (size_t i = 1; i < points.size(); ++i) {
        if (!AreWithin(kLeastDistanceInAChunk, points[i], points[i - 1])) continue;
        if (AreWithin(kSamePointDistance, points[i], points[i - 1])) points[i].x += kSamePointDistance;
        return points.first(i);
    }
    return points;
}

}  // namespace

void CMeasurementThread::thread() {
    SDKLOG_printf("%s start\n", m_name);
    SDKLOG_printf("FrameworkStatus=%s\n", GetFwStatusName(m_statusBlock.GetFrameworkStatus()));
    const ErrorCode result = Attempt([this] {
        const ErrorCode measured = IsVerdictOk() ? Measure() : kOk;
        m_pCore->WriteCsvLogs();
        return measured;
    });
    m_statusBlock.SetMeasureStatus(FinalStatus(result), Report::Final);
    SDKLOG_printf("%s end\n", m_name);
}

ErrorCode CMeasurementThread::Measure() {
    m_statusBlock.SetMeasureStatus(MEASURE_RUN, Report::Interim);
    m_bandPixels.resize(kBandBufferSize);
    m_pCore->Buffer().BeginCheckedMeasurement();
    if (const ErrorCode error = m_pCore->GetCorrectionPatchPosition(nullptr, 0, 0, 0)) return error;

    ErrorCode result = kOk;
    while (result == kOk && IsVerdictOk() && PlanNextBand()) result = MeasureBand();
    // A unit that cannot be reached, or whose head has stopped, will not report that it has come to rest.
    if (IsLinkError(result) || result == kErrReadingsStopped) return result;
    const ErrorCode settled = AwaitSheetAtRest();
    return result != kOk ? result : settled;
}

/// A sheet that the operator takes out once all its readings are in does not spoil them. Bounded as the core's wait for
/// a state that does not come.
ErrorCode CMeasurementThread::AwaitSheetAtRest() {
    const platform::TimePoint deadline = platform::Now() + kSettlingLimit;
    ErrorCode result = kOk;
    WaitWhile([&] {
        const DeviceStatusWords unit = UnitStatus();
        if (unit.mecha == Mecha::SheetInPlace || IsSheetGone(unit) || !IsVerdictOk()) return false;
        if (platform::Now() >= deadline) result = kErrStatusDidNotCome;
        return result == kOk;
    });
    return result;
}

MeasureStatus CMeasurementThread::FinalStatus(ErrorCode result) const {
    if (result == kOk) return IsVerdictOk() ? MEASURE_COMPLETION : MEASURE_EXTERNAL_ERROR;
    if (IsLinkError(result)) return MEASURE_COMM_ERROR;
    return result == kErrBandOutOfMemory || result == kErrOutOfMemory ? MEASURE_MEMORY_ERROR : MEASURE_ERROR;
}

// ---- A band ----

bool CMeasurementThread::PlanNextBand() {
    const LockedPatches patches = m_pCore->Buffer().LockPatches();
    const JIG_PatchPositionData& record = patches.record;
    m_offset = record.offset;
    SDKLOG_printf("PatchCount[all:%u wholeSequence:%u corrected:%u]\n", record.patchCount, record.wholeSequenceCount,
                  record.correctedCount);
    if (record.correctedCount >= record.wholeSequenceCount) return false;

    const bool hasBand = DetermineNextLocalImageBottom(record, kMaxBatchPoints, m_band);
    SDKLOG_printf("%s(%d): DetermineNextLocalImageBottom -> empty:%d start:%d end:%d\n", m_name, kPlacePlanned,
                  !hasBand, m_band.startY, m_band.endY);
    return hasBand;
}

ErrorCode CMeasurementThread::MeasureBand() {
    if (const ErrorCode error = GetLocalImage()) {
        SDKLOG_printf("%s(%d): GetLocalImage(start:%d end:%d first:%d) -> %d\n", m_name, kPlaceNotScanned,
                      m_band.startY, m_band.endY, m_isFirstBand, error);
        return error;
    }
    if (const ErrorCode error = CorrectPatches()) return error;
    if (const ErrorCode error = MeasureRequests(TakeNewRequests())) {
        SDKLOG_printf("%s(%d): Error: result=%d\n", m_name, kPlaceNotMeasured, error);
        return error;
    }
    m_band.startY = m_band.endY + 1;
    return kOk;
}

ErrorCode CMeasurementThread::GetLocalImage() {
    const uint32_t first = m_offset + m_band.startY;
    const uint32_t last = m_offset + m_band.endY;
    if (const ErrorCode error = m_pCore->GetImageSectionStart(first, last, kBandBufferSize, m_isFirstBand, m_offset))
        return error;

    ErrorCode result = kOk;
    const auto isMissing = [&] {
        result = m_pCore->GetImageDataSection(m_bandPixels.data(), first, last, kBandBufferSize).error;
        if (IsStillArriving(result) && IsSheetGone(UnitStatus())) result = kErrSheetTakenOut;
        return IsStillArriving(result) && IsVerdictOk();
    };
    const ErrorCode silence = WaitForLinesWhile(isMissing, kPollingStep);
    return silence != kOk ? silence : result;
}

ErrorCode CMeasurementThread::CorrectPatches() {
    const ErrorCode result =
        m_pCore->GetCorrectionPatchPosition(m_bandPixels.data(), ZR5_CIS_WIDTH, m_band.startY, m_band.endY);
    size_t requestCount = 0;
    {
        const LockedPatches patches = m_pCore->Buffer().LockPatches();
        requestCount = patches.patchSequence.size();
        m_isSequenceCorrected = patches.record.correctedCount >= patches.record.wholeSequenceCount;
    }
    SDKLOG_printf("%s(%d): GetcorrectionPatchPosition(start:%d end:%d) -> %d (nPoints:%u nNewPoints:%u)\n", m_name,
                  kPlaceCorrected, m_band.startY, m_band.endY, result, static_cast<unsigned>(requestCount),
                  static_cast<unsigned>(requestCount - m_takenRequestCount));
    return result;
}

/// Readings are filed by counting along the requested positions. So one that is not measured must leave that list, or
/// each later reading would go to the patch before its own.
std::vector<JIG_PatchPosition> CMeasurementThread::TakeNewRequests() {
    const LockedPatches patches = m_pCore->Buffer().LockPatches();
    const auto isUnknown = [&patches](const JIG_PatchPosition& request) {
        if (FindPatch(patches.record, KeyOf(request))) return false;
        SDKLOG_printf("Error: Unexpected patch(area:%u row:%u column:%u) ignored.\n", request.area, request.row,
                      request.column);
        return true;
    };
    std::vector<JIG_PatchPosition>& all = patches.patchSequence;
    const auto taken = static_cast<ptrdiff_t>(std::min(m_takenRequestCount, all.size()));
    all.erase(std::remove_if(all.begin() + taken, all.end(), isUnknown), all.end());
    m_takenRequestCount = all.size();
    return {all.begin() + taken, all.end()};
}

// ---- Its points ----

ErrorCode CMeasurementThread::MeasureRequests(std::span<const JIG_PatchPosition> requests) {
    for (const JIG_PatchPosition& request : requests) {
        if (!IsVerdictOk()) return kOk;
        m_pending.push_back({request.x, request.y + static_cast<float>(m_offset), {}});
        const bool endsRail = EndsLeftwardRail(request);
        if (!endsRail && m_pending.size() < kMaxBatchPoints) continue;

        if (const ErrorCode error = SendPending()) return error;
        if (endsRail && (request.localFlags & kPatchCalibrate) != 0) m_needsCalibration = true;
    }
    return m_pending.empty() ? kOk : SendPending();
}

ErrorCode CMeasurementThread::SendPending() {
    // The sequence counts patches, and the requests their sample positions.
    m_sentCount += m_pending.size();
    if (m_isSequenceCorrected && m_sentCount == m_takenRequestCount) m_isLastBatch = true;
    const ErrorCode result = LineMeasure(m_pending);
    m_pending.clear();
    return result;
}

ErrorCode CMeasurementThread::LineMeasure(std::span<JIG_LinePoint> points) {
    while (!points.empty() && IsVerdictOk()) {
        const std::span<JIG_LinePoint> chunk = CutChunk(points);
        if (const ErrorCode error = MeasureChunk(chunk)) {
            SDKLOG_printf("???????????:%d\n", error);
            return error;
        }
        points = points.subspan(chunk.size());
    }
    return kOk;
}

ErrorCode CMeasurementThread::MeasureChunk(std::span<JIG_LinePoint> chunk) {
    JIG_LineMeasurement line = kLineRequest;
    line.calibration = std::exchange(m_needsCalibration, false) ? 1 : 0;
    line.word6 = m_isLastBatch ? 0 : 1;
    line.count = static_cast<uint32_t>(chunk.size());
    line.points = chunk.data();

    // Its readings may come before the reply.
    CBuffer& buffer = m_pCore->Buffer();
    buffer.BeginLineReadings(line.count);
    const ErrorCode sent = m_pCore->StartLineMeasurement(line);
    const ErrorCode ended = sent == kOk ? AwaitLineEnd() : sent;
    const ErrorCode filed = buffer.EndLineReadings(ended != kOk || IsBrokenOff(UnitStatus()));
    if (filed != kOk) SDKLOG_printf("%s: Error: the readings of %u points are not those sent.\n", m_name, line.count);
    return ended != kOk ? ended : filed;
}

/// The unit has sent all readings of a line when it leaves the measuring state. One that stays in it without sending
/// any, or loses its sheet, will not.
ErrorCode CMeasurementThread::AwaitLineEnd() {
    const CBuffer& buffer = m_pCore->Buffer();
    uint32_t readings = 0;
    platform::TimePoint lastSign = platform::Now();
    ErrorCode result = kOk;
    WaitWhile([&] {
        const DeviceStatusWords unit = UnitStatus();
        if (const uint32_t held = buffer.HeldLineReadingCount(); held != readings) {
            readings = held;
            lastSign = platform::Now();
        }
        if (IsSheetGone(unit)) {
            result = kErrSheetTakenOut;
        } else if (platform::Now() - lastSign >= kReadingsTimeout) {
            SDKLOG_printf("%s: Error: no reading for %lld s\n", m_name,
                          static_cast<long long>(kReadingsTimeout.count()));
            result = kErrReadingsStopped;
        }
        return result == kOk && IsMeasuring(unit) && IsVerdictOk();
    });
    return result;
}

bool CMeasurementThread::IsBrokenOff(const DeviceStatusWords& unit) const {
    return unit.mecha != Mecha::SheetInPlace || unit.stop != StopCause::None || !IsVerdictOk();
}
