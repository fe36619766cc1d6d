#include "chart/piecejoining.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <span>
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

/// How many recognised pieces must lie around an area of print left unread for it to be read with them.
constexpr size_t kPiecesAroundAnAreaMin = 2;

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

/// How far, in multiples of its noise, a pixel of a flat tint may lie off the tint's level: hardly one in a billion
/// does. The noise is read from the half of the pixels nearest that level, which the strokes of a glyph leave alone.
constexpr double kEvenToneReach = 6;

/// How many of the pixels of a flat tint may lie further off its level than kEvenToneReach noises: one in a thousand,
/// as where a speck of dust fell on it. The strokes of a glyph that reach into the place cover a hundredth of it or
/// more.
constexpr double kUnevenShareMax = 0.001;

/// The count of each level within `box` of the sheet image; nothing when `box` does not lie within its content.
std::optional<GreyCounts> CountsWithin(const VQImageBase& sheet, const Bounds& box) {
    const Bounds content = {sheet.horizontalMargin, sheet.verticalMargin, sheet.horizontalMargin + sheet.width - 1,
                            sheet.verticalMargin + sheet.height - 1};
    if (box.ClippedTo(content) != box || box.IsEmpty()) return std::nullopt;
    return CalcRectAreaAverageAndHistogram(sheet.image, box);
}

/// The median level of `box` on the sheet image, within its content; nothing when that leaves none of it.
std::optional<double> MedianLevel(const VQImageBase& sheet, const Bounds& box) {
    const auto counts = CountsWithin(sheet, box);
    return counts ? std::optional(Histogram_MedianLevel(*counts)) : std::nullopt;
}

/// Whether `box` on the sheet image is even in tone, as a patch is: one flat tint, whose pixels scatter about its
/// level as the scan's noise does. A label is dark glyphs on paper, most of its pixels at the paper's level and the
/// strokes far off it. The noise is the median distance from the median level, as of a normal scatter, and never less
/// than a level, the step of the scan. False when `box` does not lie within the image's content.
bool IsEvenInTone(const VQImageBase& sheet, const Bounds& box) {
    const auto counts = CountsWithin(sheet, box);
    if (!counts) return false;
    const int median = RoundHalfAwayToInt(Histogram_MedianLevel(*counts));
    GreyCounts offMedian{};
    for (int level = 0; level < kGreyLevels; ++level) offMedian[std::abs(level - median)] += (*counts)[level];
    constexpr double kNormalDeviationPerMedianDistance = 1.4826;
    const double noise = std::max(kNormalDeviationPerMedianDistance * Histogram_MedianLevel(offMedian), 1.0);
    const double total = std::accumulate(offMedian.begin(), offMedian.end(), 0.0);
    double uneven = 0;
    for (int distance = 0; distance < kGreyLevels; ++distance) {
        if (distance > kEvenToneReach * noise) uneven += offMedian[distance];
    }
    Log_printf_("  (%d %d %d %d): level %d, noise %.2f, %.4f uneven\n", box.left, box.top, box.right, box.bottom,
                median, noise, uneven / total);
    return uneven <= kUnevenShareMax * total;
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
    const auto [darkest, lightest] = std::ranges::minmax(paper);
    const double scatter = std::clamp(lightest - darkest + kPaperScatterMin, kPaperScatterMin, kPaperScatterMax);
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

/// The chart over `pieces` and `area`, recognised; nothing when it does not hold them as the pieces of one chart.
std::unique_ptr<ChartImageBase> ReadAsOne(std::span<const ChartImageBase* const> pieces, Bounds area,
                                          const ChartImageBase& sheet, const ChartRecognizer& recognize) {
    for (const ChartImageBase* piece : pieces) area = Union(area, piece->quad.BoundingBox());
    auto whole = CreateChartImage(ChartType::Standard);
    whole->CutFrom(sheet, AddPaperRim(area.Rect(), sheet.image.size()));
    for (const ChartImageBase* piece : pieces) Log_printf_("Chart(ID:%u) ", piece->id);
    Log_printf_("read as one chart over (%d %d %d %d):\n", area.left, area.top, area.right, area.bottom);
    recognize(*whole);
    if (!IsRecognised(*whole)) return nullptr;

    Cover cover(whole->patchList);
    for (const ChartImageBase* piece : pieces) {
        const auto placement = Place(whole->patchList, piece->patchList);
        if (!placement) return nullptr;
        cover.Add(piece->patchList, *placement);
    }
    return ShowsPrintBetweenPieces(whole->patchList, cover, sheet) ? std::move(whole) : nullptr;
}

/// Whether the outline of `whole` holds `area` to within half a pitch at each edge, where a line of patches left out
/// would leave a whole one.
bool ReachesOver(const VQ::PatchList& whole, const Bounds& area) {
    const Bounds outline = whole.rect_.BoundingBox();
    const int slackX = RoundHalfAwayToInt((whole.cols > 1 ? whole.intervalX.average : whole.patchSize.width) / 2);
    const int slackY = RoundHalfAwayToInt((whole.rows > 1 ? whole.intervalY.average : whole.patchSize.height) / 2);
    const Bounds reach = {outline.left - slackX, outline.top - slackY, outline.right + slackX, outline.bottom + slackY};
    return area.ClippedTo(reach) == area;
}

/// Puts `whole` in the place of the chart at `first`, and takes out those at `takenIn` and every other chart whose
/// patches it holds.
void ReplacePieces(ChartImageList& charts, size_t first, std::span<const size_t> takenIn,
                   std::unique_ptr<ChartImageBase> whole) {
    whole->id = charts.GetAt(first)->id;
    const VQ::PatchList& joined = whole->patchList;
    charts.Replace(first, std::move(whole));
    for (size_t other = charts.Number(); other-- > 0;) {
        if (other == first) continue;
        const ChartImageBase& chart = *charts.GetAt(other);
        const bool isTakenIn = std::ranges::find(takenIn, other) != takenIn.end() ||
                               (IsRecognised(chart) && Place(joined, chart.patchList).has_value());
        if (!isTakenIn) continue;
        Log_printf_("Chart(ID:%u) joins Chart(ID:%u).\n", chart.id, charts.GetAt(first)->id);
        charts.Remove(other);
        if (other < first) --first;
    }
}

/// Joins the first two pieces of one chart that it finds. False when there are none.
bool JoinTwoPieces(ChartImageList& charts, const ChartImageBase& sheet, const ChartRecognizer& recognize) {
    for (size_t first = 0; first < charts.Number(); ++first) {
        const ChartImageBase& a = *charts.GetAt(first);
        if (!IsJoinable(a)) continue;
        for (size_t second = first + 1; second < charts.Number(); ++second) {
            const ChartImageBase& b = *charts.GetAt(second);
            if (!IsJoinable(b) || !ArePiecesOfOneChart(a.patchList, b.patchList)) continue;
            const std::array pieces = {&a, &b};
            auto whole = ReadAsOne(pieces, Bounds::Inverted(), sheet, recognize);
            if (!whole) {
                Log_printf_("Chart(ID:%u) and Chart(ID:%u) stay apart.\n", a.id, b.id);
                continue;
            }
            ReplacePieces(charts, first, std::array{second}, std::move(whole));
            return true;
        }
    }
    return false;
}

/// Reads the first area of print left unread, together with the pieces beside or over it, as one chart. False when
/// there is none that it holds. A single piece beside an area is no sign that the area is of its chart, as two pieces
/// on one grid around it are; and the chart made whole must reach over all of the area, or some of it is still unread.
bool JoinAnUnreadArea(ChartImageList& charts, std::vector<Bounds>& unreadAreas, const ChartImageBase& sheet,
                      const ChartRecognizer& recognize) {
    for (auto area = unreadAreas.begin(); area != unreadAreas.end(); ++area) {
        std::vector<size_t> around;
        std::vector<const ChartImageBase*> pieces;
        for (size_t i = 0; i < charts.Number(); ++i) {
            const ChartImageBase& chart = *charts.GetAt(i);
            if (!IsJoinable(chart) || !LiesAlongside(chart, *area, Reach::BesideOrOver)) continue;
            around.push_back(i);
            pieces.push_back(&chart);
        }
        if (pieces.size() < kPiecesAroundAnAreaMin) continue;
        auto whole = ReadAsOne(pieces, *area, sheet, recognize);
        if (!whole || !ReachesOver(whole->patchList, *area)) {
            Log_printf_("The area of print at (%d %d %d %d) stays unread.\n", area->left, area->top, area->right,
                        area->bottom);
            continue;
        }
        unreadAreas.erase(area);
        ReplacePieces(charts, around.front(), around, std::move(whole));
        return true;
    }
    return false;
}

/// The end line of `list` across `axis` (Y: its first or last row, X: its first or last column) at `outward` -1 or +1.
uint32_t EndLine(const VQ::PatchList& list, Axis axis, int outward) {
    return outward < 0 ? 0 : (axis == Axis::Y ? list.rows : list.cols) - 1;
}

/// `list` moved on by one pitch across its end line at `outward`, by the mean step from the line inside it to the end
/// line: where the next line beyond that end would lie. Nothing where the list has a single line that way.
std::optional<VQ::PatchList> MovedBeyondEnd(const VQ::PatchList& list, Axis axis, int outward) {
    if ((axis == Axis::Y ? list.rows : list.cols) < 2) return std::nullopt;
    const uint32_t end = EndLine(list, axis, outward);
    const uint32_t inside = end - outward;
    cv::Point2d step;
    int steps = 0;
    for (const PatchInfo& patch : list.patches) {
        if ((axis == Axis::Y ? patch.row : patch.col) != end) continue;
        const PatchInfo* inward =
            axis == Axis::Y ? list.FindPatch(inside, patch.col) : list.FindPatch(patch.row, inside);
        if (inward == nullptr) continue;
        step += patch.centre - inward->centre;
        ++steps;
    }
    if (steps == 0) return std::nullopt;
    step /= steps;
    VQ::PatchList moved = list;
    moved.Transform(cv::Matx23d(1, 0, step.x, 0, 1, step.y));
    return moved;
}

/// The box of the end line of `list` at `outward`.
Bounds EndLineBox(const VQ::PatchList& list, Axis axis, int outward) {
    const uint32_t end = EndLine(list, axis, outward);
    Bounds box = Bounds::Inverted();
    for (const PatchInfo& patch : list.patches) {
        if ((axis == Axis::Y ? patch.row : patch.col) == end) box = Union(box, patch.quad.BoundingBox());
    }
    return box;
}

/// Whether `box` lies clear of every chart of the list but the one at `own`, and of every area of print left unread.
bool IsClearOfOtherPrint(const ChartImageList& charts, size_t own, std::span<const Bounds> unreadAreas,
                         const Bounds& box) {
    const auto overlaps = [&](const Bounds& other) { return !other.ClippedTo(box).IsEmpty(); };
    for (size_t i = 0; i < charts.Number(); ++i) {
        if (i != own && overlaps(charts.GetAt(i)->quad.BoundingBox())) return false;
    }
    return std::ranges::none_of(unreadAreas, overlaps);
}

/// The median levels of the cells of the end line of `list` at `outward` that lie on the scan.
std::vector<double> EndLineLevels(const VQ::PatchList& list, Axis axis, int outward, const VQImageBase& sheet) {
    const uint32_t end = EndLine(list, axis, outward);
    std::vector<double> levels;
    for (const PatchInfo& patch : list.patches) {
        if ((axis == Axis::Y ? patch.row : patch.col) != end) continue;
        if (const auto level = MedianLevel(sheet, Inside(patch))) levels.push_back(*level);
    }
    return levels;
}

/// Whether every cell of the end line of `list` at `outward` that lies on the scan is even in tone, as a line of
/// patches is and a column of row labels or a caption is not. False when none lies on the scan.
bool IsEndLineEvenInTone(const VQ::PatchList& list, Axis axis, int outward, const VQImageBase& sheet) {
    const uint32_t end = EndLine(list, axis, outward);
    bool isAnyOnTheScan = false;
    for (const PatchInfo& patch : list.patches) {
        if ((axis == Axis::Y ? patch.row : patch.col) != end || !CountsWithin(sheet, Inside(patch))) continue;
        if (!IsEvenInTone(sheet, Inside(patch))) return false;
        isAnyOnTheScan = true;
    }
    return isAnyOnTheScan;
}

/// Whether a cell of `next`, the line beyond an end, is printed: whether its median level lies off that of each cell of
/// `paper`, the line one pitch further out, by more than the cells of `paper` scatter. A coarse grain scatters those as
/// widely as it moves the cells of the line beyond the end.
bool ShowsPrintBeyond(std::span<const double> next, std::span<const double> paper) {
    if (next.empty() || paper.empty()) return false;
    const auto [darkest, lightest] = std::ranges::minmax(paper);
    const double scatter = lightest - darkest + kPaperScatterMin;
    return std::ranges::any_of(next, [&](double level) {
        return std::ranges::all_of(paper, [&](double paperLevel) { return std::abs(level - paperLevel) > scatter; });
    });
}

/// Reads the first chart beyond whose end a line of printed patches lies on its grid, clear of other print, again
/// together with that line. Tints nearly as light as the paper may fill a whole line at the end of a chart, which the
/// extraction then leaves out of its area, so that the recognition never sees it. False when there is none.
bool TakeInALineBeyondAnEnd(ChartImageList& charts, std::span<const Bounds> unreadAreas, const ChartImageBase& sheet,
                            const ChartRecognizer& recognize) {
    for (size_t i = 0; i < charts.Number(); ++i) {
        const ChartImageBase& chart = *charts.GetAt(i);
        if (!IsJoinable(chart)) continue;
        for (const Axis axis : {Axis::Y, Axis::X}) {
            for (const int outward : {-1, +1}) {
                const auto next = MovedBeyondEnd(chart.patchList, axis, outward);
                const auto paper = next ? MovedBeyondEnd(*next, axis, outward) : std::nullopt;
                if (!paper) continue;
                const Bounds line = EndLineBox(*next, axis, outward);
                if (!IsClearOfOtherPrint(charts, i, unreadAreas, Union(line, EndLineBox(*paper, axis, outward))) ||
                    !IsEndLineEvenInTone(*next, axis, outward, sheet) ||
                    !ShowsPrintBeyond(EndLineLevels(*next, axis, outward, sheet),
                                      EndLineLevels(*paper, axis, outward, sheet)))
                    continue;
                const std::array pieces = {&chart};
                auto whole = ReadAsOne(pieces, line, sheet, recognize);
                const auto linesOf = [axis](const VQ::PatchList& list) {
                    return axis == Axis::Y ? list.rows : list.cols;
                };
                if (!whole || linesOf(whole->patchList) <= linesOf(chart.patchList) ||
                    !ReachesOver(whole->patchList, line)) {
                    Log_printf_("Chart(ID:%u) stays without the line beyond its end.\n", chart.id);
                    continue;
                }
                Log_printf_("Chart(ID:%u) takes in the line beyond its end.\n", chart.id);
                ReplacePieces(charts, i, {}, std::move(whole));
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::vector<Bounds> JoinPiecesOfOneChart(ChartImageList& charts, std::span<const Bounds> unreadAreas,
                                         const ChartImageBase& sheet, const ChartRecognizer& recognize) {
    std::vector<Bounds> leftUnread(unreadAreas.begin(), unreadAreas.end());
    if (sheet.edited) return leftUnread;
    while (JoinTwoPieces(charts, sheet, recognize) || JoinAnUnreadArea(charts, leftUnread, sheet, recognize) ||
           TakeInALineBeyondAnEnd(charts, leftUnread, sheet, recognize)) {
    }
    return leftUnread;
}
