#include "chart/chartpieces.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "diagnostics/log.h"
#include "geometry/axis.h"
#include "geometry/bounds.h"

namespace {

/// How far a centre may lie off the grid that the other piece continues, as a share of the pitch: the pieces of one
/// chart lie on it within the scatter of the fit, while two charts of their own in line lie anywhere off it.
constexpr double kOffGridMax = 0.1;

/// How far the pitches of two pieces of one chart may differ, as a share of the pitch. Charts of their own beside each
/// other differ further, as a rule.
constexpr double kPitchSpreadMax = 0.05;

/// The lines that may be missing between two pieces of a chart: none, where the patches of a line that the pale tints
/// took apart were found on both sides of it after all; or one less, where each piece reached over that line and both
/// hold its patches.
constexpr int kMissingLinesMin = -1;
constexpr int kMissingLinesMax = 2;

/// From one patch centre to the next along `axis`, in pixels; the patch's own size when the list has one line only.
double PitchAlong(const VQ::PatchList& list, Axis axis) {
    const double interval = axis == Axis::X ? list.intervalX.average : list.intervalY.average;
    return interval > 0 ? interval : axis == Axis::X ? list.patchSize.width : list.patchSize.height;
}

/// Whether `list` shows its pitch along `axis`: a single line shows only its patches' size, which a gap leaves short.
bool ShowsPitch(const VQ::PatchList& list, Axis axis) { return (axis == Axis::X ? list.cols : list.rows) > 1; }

/// The pitch along `axis` that `list` shows, or else that which `other` does.
double CommonPitch(const VQ::PatchList& list, const VQ::PatchList& other, Axis axis) {
    return PitchAlong(!ShowsPitch(list, axis) && ShowsPitch(other, axis) ? other : list, axis);
}

/// Whether the pitches of `a` and `b` along `axis` agree. Where only one of them shows a pitch there is nothing to
/// compare; where neither does, the sizes of their patches must agree.
bool PitchesAgree(const VQ::PatchList& a, const VQ::PatchList& b, Axis axis) {
    if (ShowsPitch(a, axis) != ShowsPitch(b, axis)) return true;
    const double pitch = PitchAlong(a, axis);
    return std::abs(PitchAlong(b, axis) - pitch) <= kPitchSpreadMax * pitch;
}

/// The patches of one line of `list` along `along` (Y: a row, X: a column).
std::vector<const PatchInfo*> LineOf(const VQ::PatchList& list, Axis along, uint32_t line) {
    std::vector<const PatchInfo*> patches;
    const uint32_t positions = along == Axis::Y ? list.cols : list.rows;
    for (uint32_t position = 0; position < positions; ++position) {
        const PatchInfo* patch = along == Axis::Y ? list.FindPatch(line, position) : list.FindPatch(position, line);
        if (patch != nullptr) patches.push_back(patch);
    }
    return patches;
}

/// Whether both ends of `line` lie on the grid that `other` continues along `along`, on it, next to it or one or two
/// lines beyond it, on the pitches given. Both hold the patches of one line.
bool EndsLieOnGrid(std::span<const PatchInfo* const> line, std::span<const PatchInfo* const> other, Axis along,
                   double pitch, double pitchAcross) {
    if (line.empty() || other.empty()) return false;
    const auto alongOf = [&](const cv::Point2d& p) { return along == Axis::Y ? p.y : p.x; };
    const auto acrossOf = [&](const cv::Point2d& p) { return along == Axis::Y ? p.x : p.y; };
    for (const PatchInfo* end : {line.front(), line.back()}) {
        const PatchInfo* nearest = *std::ranges::min_element(other, {}, [&](const PatchInfo* patch) {
            return std::abs(acrossOf(patch->centre) - acrossOf(end->centre));
        });
        const cv::Point2d step = end->centre - nearest->centre;
        const double lines = std::abs(alongOf(step)) / pitch;
        const long missing = std::lround(lines) - 1;
        if (missing < kMissingLinesMin || missing > kMissingLinesMax) return false;
        if (std::abs(lines - std::round(lines)) > kOffGridMax || std::abs(acrossOf(step)) > kOffGridMax * pitchAcross)
            return false;
    }
    return true;
}

/// Whether `high` goes on from `low` along `along` (Y: below it, X: to its right) on the same grid, at once, after
/// one or two missing lines, or sharing `low`'s last line. The pale tints may have taken a line's end off one of the
/// pieces as well.
bool GoesOn(const VQ::PatchList& low, const VQ::PatchList& high, Axis along) {
    const Axis across = OtherAxis(along);
    if (!PitchesAgree(low, high, across) || !PitchesAgree(low, high, along)) return false;
    const double pitchAcross = CommonPitch(low, high, across);
    const double pitch = CommonPitch(low, high, along);
    const auto lowEnd = LineOf(low, along, (along == Axis::Y ? low.rows : low.cols) - 1);
    const auto highStart = LineOf(high, along, 0);
    if (lowEnd.empty() || highStart.empty()) return false;
    const auto alongOf = [&](const PatchInfo* patch) { return along == Axis::Y ? patch->centre.y : patch->centre.x; };
    if (alongOf(highStart.front()) <= alongOf(lowEnd.front()) - pitch / 2) return false;
    return EndsLieOnGrid(highStart, lowEnd, along, pitch, pitchAcross) ||
           EndsLieOnGrid(lowEnd, highStart, along, pitch, pitchAcross);
}

}  // namespace

bool ArePiecesOfOneChart(const VQ::PatchList& a, const VQ::PatchList& b) {
    for (const Axis along : {Axis::X, Axis::Y}) {
        if (GoesOn(a, b, along) || GoesOn(b, a, along)) return true;
    }
    return false;
}

namespace {

/// The overlap of [low1, high1] and [low2, high2], in pixels; 0 or less when they are apart.
int Overlap(int low1, int high1, int low2, int high2) { return std::min(high1, high2) - std::max(low1, low2) + 1; }

/// Whether `beside`, the box of print that yielded nothing, is a larger piece of the chart that `recognised` is a piece
/// of: it lies beside it, no further off than the lines that may be missing between pieces, along most of its side, or
/// with Reach::BesideOrOver over it in the same way.
bool IsLargerPieceBeside(const ChartImageBase& recognised, const Bounds& beside, Reach reach) {
    const Bounds box = recognised.quad.BoundingBox();
    if (static_cast<int64_t>(beside.Width()) * beside.Height() <= static_cast<int64_t>(box.Width()) * box.Height())
        return false;
    return LiesAlongside(recognised, beside, reach);
}

void Flag(ChartImageBase& chart) { chart.patchList.confidenceFlags |= ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH; }

}  // namespace

bool IsRecognised(const ChartImageBase& chart) {
    return chart.chartType != ChartType::None && chart.patchList.rows > 0 && chart.patchList.cols > 0 &&
           !chart.patchList.patches.empty();
}

bool LiesAlongside(const ChartImageBase& recognised, const Bounds& area, Reach reach) {
    const Bounds box = recognised.quad.BoundingBox();
    for (const Axis along : {Axis::X, Axis::Y}) {
        const bool isY = along == Axis::Y;
        const double farthest = (kMissingLinesMax + 0.5) * PitchAlong(recognised.patchList, along);
        const int gap = isY ? std::max(area.top - box.bottom, box.top - area.bottom)
                            : std::max(area.left - box.right, box.left - area.right);
        const int overlap = isY ? Overlap(box.left, box.right, area.left, area.right)
                                : Overlap(box.top, box.bottom, area.top, area.bottom);
        const bool isNear = gap <= farthest && (gap > 0 || reach == Reach::BesideOrOver);
        if (isNear && 2 * overlap >= (isY ? box.Width() : box.Height())) return true;
    }
    return false;
}

void FlagPiecesOfOneChart(ChartImageList& charts, std::span<const Bounds> unreadAreas, bool isEdited) {
    if (isEdited) return;
    for (size_t i = 0; i < charts.Number(); ++i) {
        ChartImageBase& a = *charts.GetAt(i);
        if (!IsRecognised(a)) continue;
        for (size_t j = 0; j < charts.Number(); ++j) {
            ChartImageBase& b = *charts.GetAt(j);
            if (j == i) continue;
            if (IsRecognised(b) ? j > i && ArePiecesOfOneChart(a.patchList, b.patchList)
                                : IsLargerPieceBeside(a, b.quad.BoundingBox(), Reach::Beside)) {
                Flag(a);
                if (IsRecognised(b)) Flag(b);
                Log_printf_("Chart(ID:%u) and Chart(ID:%u) are pieces of one chart.\n", a.id, b.id);
            }
        }
        // The print left unread may wrap around the piece that was read, where the pale tints parted it from an
        // L-shaped rest, so that its box lies over the piece.
        for (const Bounds& area : unreadAreas) {
            if (!IsLargerPieceBeside(a, area, Reach::BesideOrOver)) continue;
            Flag(a);
            Log_printf_("Chart(ID:%u) is a piece of a chart left unread at (%d %d %d %d).\n", a.id, area.left, area.top,
                        area.right, area.bottom);
        }
    }
}
