#include "chart/piecejoining.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "chart/chartpieces.h"
#include "diagnostics/log.h"
#include "geometry/rounding.h"
#include "imaging/histogram1d.h"
#include "imaging/utilfuncs.h"

namespace {

/// How far a patch of a piece may lie from the same patch of the chart made whole, as a share of the patch's size:
/// both are fitted to the same print.
constexpr double kCentreShiftMax = 0.1;

/// On a smooth paper the medians of two places of bare paper lie a fraction of a level apart; a coarse grain or a shade
/// across the paper moves them further, by as much as the places beside the line lie apart.
constexpr double kPaperScatterMin = 1;  // grey levels

/// A tint of three per cent of ink lies six levels or more off the paper: the paper's scatter may take half of that.
constexpr double kPaperScatterMax = 3;  // grey levels

/// Where the patches of a piece lie in the chart made whole: at their own row and column plus these.
struct Placement {
    int rowShift = 0;
    int colShift = 0;
    bool operator==(const Placement&) const = default;
};

const PatchInfo* FindPatchAt(const VQ::PatchList& list, const cv::Point2d& centre) {
    const double reach = kCentreShiftMax * std::min(list.patchSize.width, list.patchSize.height);
    const auto nearest = std::ranges::min_element(
        list.patches, {}, [&](const PatchInfo& patch) { return cv::norm(patch.centre - centre); });
    return nearest != list.patches.end() && cv::norm(nearest->centre - centre) <= reach ? &*nearest : nullptr;
}

/// Where `whole` holds every patch of `piece`, all shifted alike; nothing when it does not.
std::optional<Placement> Place(const VQ::PatchList& whole, const VQ::PatchList& piece) {
    std::optional<Placement> placement;
    for (const PatchInfo& patch : piece.patches) {
        const PatchInfo* same = FindPatchAt(whole, patch.centre);
        if (same == nullptr) return std::nullopt;
        const Placement here = {same->row - patch.row, same->col - patch.col};
        if (placement && here != *placement) return std::nullopt;
        placement = here;
    }
    return placement;
}

/// The rows (Y) or columns (X) of a chart made whole that hold patches of its pieces.
class Cover {
public:
    explicit Cover(const VQ::PatchList& whole) : rows_(whole.rows, false), cols_(whole.cols, false) {}

    void Add(const VQ::PatchList& piece, const Placement& placement) {
        for (const PatchInfo& patch : piece.patches) {
            rows_.at(patch.row + placement.rowShift) = true;
            cols_.at(patch.col + placement.colShift) = true;
        }
    }

    bool Holds(Axis axis, uint32_t line) const { return (axis == Axis::Y ? rows_ : cols_)[line]; }

private:
    std::vector<bool> rows_;
    std::vector<bool> cols_;
};

/// The median level of `box` on the sheet image, within its content; nothing when that leaves none of it.
std::optional<double> MedianLevel(const VQImageBase& sheet, const Bounds& box) {
    const Bounds content = {sheet.horizontalMargin, sheet.verticalMargin, sheet.horizontalMargin + sheet.width - 1,
                            sheet.verticalMargin + sheet.height - 1};
    if (box.ClippedTo(content) != box || box.IsEmpty()) return std::nullopt;
    return Histogram_MedianLevel(CalcRectAreaAverageAndHistogram(sheet.image, box));
}

/// The middle half of a patch either way, clear of its edges.
Bounds Inside(const PatchInfo& patch) {
    const Bounds box = patch.quad.BoundingBox();
    const int marginX = box.Width() / 4;
    const int marginY = box.Height() / 4;
    return {box.left + marginX, box.top + marginY, box.right - marginX, box.bottom - marginY};
}

/// Whether a patch of the row (Y) or column (X) `line` of `whole` is printed: whether its median level lies off those
/// of the places one pitch beyond both ends of the line by more than the paper scatters, from kPaperScatterMin to
/// kPaperScatterMax. Off each of them, since one of those places may lie beyond the paper's edge or on other print,
/// and the other then stands alone for the bare paper. False when neither lies on the scan.
bool HoldsPrintedPatch(const VQ::PatchList& whole, Axis axis, uint32_t line, const VQImageBase& sheet) {
    std::vector<const PatchInfo*> patches;
    for (uint32_t position = 0; position < (axis == Axis::Y ? whole.cols : whole.rows); ++position) {
        const PatchInfo* patch = axis == Axis::Y ? whole.FindPatch(line, position) : whole.FindPatch(position, line);
        if (patch != nullptr) patches.push_back(patch);
    }
    if (patches.empty()) return false;
    const int pitch = RoundHalfAwayToInt(axis == Axis::Y ? whole.intervalX.average : whole.intervalY.average);
    const cv::Point step = axis == Axis::Y ? cv::Point(pitch, 0) : cv::Point(0, pitch);
    std::vector<double> paper;
    for (const auto& [patch, shift] : {std::pair(patches.front(), -step), std::pair(patches.back(), step)}) {
        const Bounds box = Inside(*patch);
        const Bounds beyond = {box.left + shift.x, box.top + shift.y, box.right + shift.x, box.bottom + shift.y};
        if (const auto level = MedianLevel(sheet, beyond)) paper.push_back(*level);
    }
    if (paper.empty()) return false;
    const auto [lightest, darkest] = std::ranges::minmax(paper);
    const double scatter = std::clamp(darkest - lightest + kPaperScatterMin, kPaperScatterMin, kPaperScatterMax);
    return std::ranges::any_of(patches, [&](const PatchInfo* patch) {
        const auto level = MedianLevel(sheet, Inside(*patch));
        Log_printf_("%s %u, cell (%u %u): median %.2f, paper %.2f and %.2f\n", axis == Axis::Y ? "Row" : "Col", line,
                    static_cast<unsigned>(patch->row), static_cast<unsigned>(patch->col), level.value_or(-1),
                    paper.front(), paper.back());
        return level &&
               std::ranges::all_of(paper, [&](double paperLevel) { return std::abs(*level - paperLevel) > scatter; });
    });
}

/// Whether every row and column of `whole` that holds no patch of its pieces shows a printed patch.
bool ShowsPrintBetweenPieces(const VQ::PatchList& whole, const Cover& cover, const VQImageBase& sheet) {
    for (const Axis axis : {Axis::Y, Axis::X}) {
        for (uint32_t line = 0; line < (axis == Axis::Y ? whole.rows : whole.cols); ++line) {
            if (!cover.Holds(axis, line) && !HoldsPrintedPatch(whole, axis, line, sheet)) return false;
        }
    }
    return true;
}

bool IsJoinable(const ChartImageBase& chart) {
    const ChartType type = chart.chartType;
    return (type == ChartType::Standard || type == ChartType::Strip || type == ChartType::Isolation) &&
           IsRecognised(chart);
}

/// The chart over both pieces, recognised; nothing when it does not hold them as the pieces of one chart.
std::unique_ptr<ChartImageBase> ReadAsOne(const ChartImageBase& a, const ChartImageBase& b, const ChartImageBase& sheet,
                                          const ChartRecognizer& recognize) {
    auto whole = CreateChartImage(ChartType::Standard);
    const Bounds area = Union(a.quad.BoundingBox(), b.quad.BoundingBox());
    whole->CutFrom(sheet, AddPaperRim(area.Rect(), sheet.image.size()));
    Log_printf_("Chart(ID:%u) and Chart(ID:%u) read as one chart:\n", a.id, b.id);
    recognize(*whole);
    if (!IsRecognised(*whole)) return nullptr;

    Cover cover(whole->patchList);
    for (const ChartImageBase* piece : {&a, &b}) {
        const auto placement = Place(whole->patchList, piece->patchList);
        if (!placement) return nullptr;
        cover.Add(piece->patchList, *placement);
    }
    return ShowsPrintBetweenPieces(whole->patchList, cover, sheet) ? std::move(whole) : nullptr;
}

/// Joins the first two pieces of one chart that it finds. False when there are none.
bool JoinTwoPieces(ChartImageList& charts, const ChartImageBase& sheet, const ChartRecognizer& recognize) {
    for (size_t first = 0; first < charts.Number(); ++first) {
        const ChartImageBase& a = *charts.GetAt(first);
        if (!IsJoinable(a)) continue;
        for (size_t second = first + 1; second < charts.Number(); ++second) {
            const ChartImageBase& b = *charts.GetAt(second);
            if (!IsJoinable(b) || !ArePiecesOfOneChart(a.patchList, b.patchList)) continue;
            auto whole = ReadAsOne(a, b, sheet, recognize);
            if (!whole) {
                Log_printf_("Chart(ID:%u) and Chart(ID:%u) stay apart.\n", a.id, b.id);
                continue;
            }
            whole->id = a.id;
            const VQ::PatchList& joined = whole->patchList;
            charts.Replace(first, std::move(whole));
            for (size_t other = charts.Number(); other-- > 0;) {
                const ChartImageBase& chart = *charts.GetAt(other);
                const bool isTakenIn = other == second || (other != first && IsRecognised(chart) &&
                                                           Place(joined, chart.patchList).has_value());
                if (!isTakenIn) continue;
                Log_printf_("Chart(ID:%u) joins Chart(ID:%u).\n", chart.id, charts.GetAt(first)->id);
                charts.Remove(other);
                if (other < first) --first;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

void JoinPiecesOfOneChart(ChartImageList& charts, const ChartImageBase& sheet, const ChartRecognizer& recognize) {
    if (sheet.edited) return;
    while (JoinTwoPieces(charts, sheet, recognize)) {
    }
}
