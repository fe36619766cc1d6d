#include "chart/chartpieces.h"

#include <cmath>

#include "diagnostics/log.h"
#include "geometry/axis.h"

namespace {

/// How far a centre may lie off the grid that the other piece continues, as a share of the pitch.
constexpr double kOffGridMax = 0.25;

/// The lines that may be missing between two pieces of a chart.
constexpr int kMissingLinesMin = 1;
constexpr int kMissingLinesMax = 2;

bool IsRecognised(const ChartImageBase& chart) {
    return chart.chartType != ChartType::None && chart.patchList.rows > 0 && chart.patchList.cols > 0 &&
           !chart.patchList.patches.empty();
}

/// From one patch centre to the next along `axis`, in pixels; the patch's own size when the list has one line only.
double PitchAlong(const VQ::PatchList& list, Axis axis) {
    const double interval = axis == Axis::X ? list.intervalX.average : list.intervalY.average;
    return interval > 0 ? interval : axis == Axis::X ? list.patchSize.width : list.patchSize.height;
}

const PatchInfo* PatchAt(const VQ::PatchList& list, Axis along, uint32_t line, uint32_t position) {
    return along == Axis::Y ? list.FindPatch(line, position) : list.FindPatch(position, line);
}

/// Whether `high` goes on from `low` along `along` (Y: below it, X: to its right), line for line across, after one or
/// two missing lines of the same pitch.
bool GoesOn(const VQ::PatchList& low, const VQ::PatchList& high, Axis along) {
    const Axis across = along == Axis::Y ? Axis::X : Axis::Y;
    const uint32_t positions = along == Axis::Y ? low.cols : low.rows;
    if (positions != (along == Axis::Y ? high.cols : high.rows)) return false;
    const double pitchAcross = PitchAlong(low, across);
    const double pitch = PitchAlong(low, along);
    if (std::abs(PitchAlong(high, across) - pitchAcross) > kOffGridMax * pitchAcross) return false;
    if (std::abs(PitchAlong(high, along) - pitch) > kOffGridMax * pitch) return false;

    const uint32_t lastLine = (along == Axis::Y ? low.rows : low.cols) - 1;
    for (const uint32_t position : {0U, positions - 1}) {
        const PatchInfo* end = PatchAt(low, along, lastLine, position);
        const PatchInfo* start = PatchAt(high, along, 0, position);
        if (end == nullptr || start == nullptr) return false;
        const cv::Point2d step = start->centre - end->centre;
        const double stepAlong = along == Axis::Y ? step.y : step.x;
        const double stepAcross = along == Axis::Y ? step.x : step.y;
        const double lines = stepAlong / pitch;
        const long missing = std::lround(lines) - 1;
        if (missing < kMissingLinesMin || missing > kMissingLinesMax) return false;
        if (std::abs(lines - std::round(lines)) > kOffGridMax || std::abs(stepAcross) > kOffGridMax * pitchAcross)
            return false;
    }
    return true;
}

bool ArePieces(const VQ::PatchList& a, const VQ::PatchList& b) {
    for (const Axis along : {Axis::X, Axis::Y}) {
        if (GoesOn(a, b, along) || GoesOn(b, a, along)) return true;
    }
    return false;
}

}  // namespace

void FlagPiecesOfOneChart(ChartImageList& charts, bool isEdited) {
    if (isEdited) return;
    for (size_t i = 0; i < charts.Number(); ++i) {
        ChartImageBase& a = *charts.GetAt(i);
        if (!IsRecognised(a)) continue;
        for (size_t j = i + 1; j < charts.Number(); ++j) {
            ChartImageBase& b = *charts.GetAt(j);
            if (!IsRecognised(b) || !ArePieces(a.patchList, b.patchList)) continue;
            a.patchList.confidenceFlags |= ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH;
            b.patchList.confidenceFlags |= ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH;
            Log_printf_("Chart(ID:%u) and Chart(ID:%u) are pieces of one chart.\n", a.id, b.id);
        }
    }
}
