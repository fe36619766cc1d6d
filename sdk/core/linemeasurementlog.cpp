#include "core/linemeasurementlog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diagnostics/sdklog.h"

namespace {

struct PointInterval {
    JIG_LinePoint from;
    JIG_LinePoint to;
    uint32_t index;  ///< Of `to`.

    float Dx() const { return to.x - from.x; }
    float Dy() const { return to.y - from.y; }
};

}  // namespace

void DumpPoints(std::span<const JIG_LinePoint> points) {
    if (!SDKLOG_isOpen()) return;
    for (uint32_t i = 0; i < points.size(); ++i) SDKLOG_printf("[%u] X:%G Y:%G\n", i, points[i].x, points[i].y);
}

void DumpPointIntervals(std::span<const JIG_LinePoint> points) {
    if (!SDKLOG_isOpen()) return;
    std::vector<PointInterval> intervals;
    for (uint32_t i = 1; i < points.size(); ++i) intervals.push_back({points[i - 1], points[i], i});
    std::stable_sort(intervals.begin(), intervals.end(), [](const PointInterval& a, const PointInterval& b) {
        return std::abs(a.Dx()) < std::abs(b.Dx());
    });

    SDKLOG_printf("\nPoint Intervals (in ascending order of |dX|)\n\n");
    SDKLOG_printf(
        "No. Idx    X1      X2      Y1      Y2      dX      dY   Distance\n"
        "--- --- ------- ------- ------- ------- ------- ------- --------\n");
    uint32_t position = 0;
    for (const PointInterval& step : intervals) {
        SDKLOG_printf("%3u %3u %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %8.2f\n", position++, step.index, step.from.x,
                      step.to.x, step.from.y, step.to.y, step.Dx(), step.Dy(),
                      std::max(std::abs(step.Dx()), std::abs(step.Dy())));
    }
}
