// The core's line measurement. The head reads while the carriage moves, so it needs room in x between two points.

#include <cmath>

#include "core/cquillmarcore.h"
#include "core/linemeasurementlog.h"
#include "diagnostics/sdklog.h"

namespace {

// Distances in x between a point and the one before it, in CIS pixels.
constexpr float kSameXDistance = 1.0F;
constexpr float kLeastDistanceInARun = 17.0F;

constexpr std::chrono::seconds kRunTimeout{60};

/// The carriage must move to take a reading, so a point straight above or below the last one is moved aside.
void MoveAside(JIG_LinePoint& point, const JIG_LinePoint& previous, uint32_t index) {
    SDKLOG_printf("StartLineMeasurement Warning: Same X coord: Prev:(%G %G) Current[%u]:(%G %G) dx:%G dy:%G\n",
                  previous.x, previous.y, index, point.x, point.y, std::abs(point.x - previous.x),
                  std::abs(point.y - previous.y));
    const float movedX = point.x + (point.x >= previous.x ? kSameXDistance : -kSameXDistance);
    SDKLOG_printf("p[%u].X modified: %G -> %G\n", index, point.x, movedX);
    point.x = movedX;
}

void LogSplit(const JIG_LinePoint& point, const JIG_LinePoint& previous, uint32_t index, float dx) {
    SDKLOG_printf(
        "StartLineMeasurement Warning: Too close points: p[%u]:(%G %G) p[%u]:(%G %G) dx:%G dy:%G\n"
        "Splitting LineMeasurement command...\n",
        index - 1, previous.x, previous.y, index, point.x, point.y, dx, std::abs(point.y - previous.y));
}

}  // namespace

ErrorCode CQuillmarCore::StartLineMeasurement(JIG_LineMeasurement& line) {
    constexpr const char* kName = "CQuillmarCore::StartLineMeasurement";
    SDKLOG_printf("%s(request:%u count:%u calibration:%d) start\n", kName, line.request, line.count, line.calibration);
    ErrorCode result = not_connected::kLineMeasurement;
    if (IsConnected()) result = line.request == JIG_LINE_STOP ? ExecLineMeasurement(line, {}) : MeasureInRuns(line);
    SDKLOG_printf("%s -> %d\n", kName, result);
    return result;
}

ErrorCode CQuillmarCore::StopLineMeasurement() {
    JIG_LineMeasurement stop{};
    stop.request = JIG_LINE_STOP;
    return StartLineMeasurement(stop);
}

ErrorCode CQuillmarCore::MeasureInRuns(JIG_LineMeasurement& line) {
    if (line.points == nullptr || line.count == 0) return kErrNoLinePoints;
    const std::span<JIG_LinePoint> points(line.points, line.count);
    SDKLOG_printf("Points:\n");
    DumpPoints(points);
    DumpPointIntervals(points);

    uint32_t runStart = 0;
    for (uint32_t i = 0; i < points.size(); ++i) {
        const JIG_LinePoint& previous = i > 0 ? points[i - 1] : m_lastLinePoint;
        const float dx = std::abs(points[i].x - previous.x);
        if (dx <= kSameXDistance) MoveAside(points[i], previous, i);
        if (dx < kLeastDistanceInARun && i > 0) {
            LogSplit(points[i], previous, i, dx);
            if (const ErrorCode error = ExecLineMeasurement(line, points.subspan(runStart, i - runStart))) return error;
            if (const ErrorCode error = PollingStatus(Mecha::Measuring, MechaWait::While, kRunTimeout)) return error;
            runStart = i;
        }
    }
    m_lastLinePoint = points.back();
    return ExecLineMeasurement(line, points.subspan(runStart));
}

ErrorCode CQuillmarCore::ExecLineMeasurement(JIG_LineMeasurement& line, std::span<JIG_LinePoint> points) {
    constexpr const char* kName = "ExecLineMeasurement";
    const auto count = static_cast<uint32_t>(points.size());
    if (!points.empty()) {
        line.points = points.data();
        line.count = count;
    }
    SDKLOG_printf("%s(#Patches:%u calibration:%d) start\n", kName, count, line.calibration);
    DumpPoints(points);

    CBaseCommand_0x0106 command(line, points);
    const ErrorCode result = Exchange(command, not_connected::kLineMeasurement);
    if (command.HasReply()) line.calibration = 0;
    SDKLOG_printf("%s -> %d\n", kName, result);
    return result;
}
