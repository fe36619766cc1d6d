#include "chart/patchcolourchecks.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/histogram1d.h"
#include "imaging/utilfuncs.h"

namespace {

/// Keeps the edges of a patch out of its histogram; in pixels.
constexpr int kPatchInsideMargin = 12;

constexpr ConfidenceFlags kPaperAtEndWarning = ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED;

/// Nothing when the inside of `rect` is empty or off the image.
std::optional<GreyCounts> CalcRectAreaHistogram(const cv::Mat& image, const Bounds& rect) {
    constexpr const char* kName = "CalcRectAreaHistogram";
    Log_printf_("%s(", kName);
    PrintRect(rect, "", "");
    Log_printf_(" margin:%d) start\n", kPatchInsideMargin);

    const Bounds inside = {std::max(rect.left + kPatchInsideMargin, 0), std::max(rect.top + kPatchInsideMargin, 0),
                           std::min(rect.right - kPatchInsideMargin, image.cols - 1),
                           std::min(rect.bottom - kPatchInsideMargin, image.rows - 1)};
    std::optional<GreyCounts> counts;
    if (!IsRectInverted(inside)) {
        PrintRect(inside, "rect");
        counts = CalcRectAreaAverageAndHistogram(image, inside);
    }
    Log_printf_("%s -> %s\n", kName, TrueOrFalse(counts.has_value()));
    return counts;
}

/// The commonest grey level inside `rect`; nothing when its inside is empty or off the image.
std::optional<int> CommonestLevel(const cv::Mat& sheet, const Bounds& rect) {
    const auto counts = CalcRectAreaHistogram(sheet, rect);
    return counts ? std::optional(Histogram_FindPeaks(*counts).maxPeak) : std::nullopt;
}

/// The grey level that halves the pixels inside `rect`, in fractions of a level: each level's pixels are taken to
/// spread evenly over it. The scan's noise and a paper's grain average out in it, and the few dark pixels of a label or
/// a speck of dust hardly move it. Nothing when the inside of `rect` is empty or off the image.
double MedianLevel(const GreyCounts& counts) {
    const double half = std::accumulate(counts.begin(), counts.end(), 0.0) / 2;
    double below = 0;
    int level = 0;
    while (below + counts[level] < half) below += counts[level++];
    return level - 0.5 + (half - below) / std::max<double>(counts[level], 1);
}

std::optional<double> MedianLevel(const cv::Mat& sheet, const Bounds& rect) {
    const auto counts = CalcRectAreaHistogram(sheet, rect);
    return counts ? std::optional(MedianLevel(*counts)) : std::nullopt;
}

/// The median level of the narrow band `rect`, left whole; nothing when it is empty or off the image.
std::optional<double> BandLevel(const cv::Mat& sheet, const Bounds& rect) {
    const Bounds inside = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, sheet.cols - 1),
                           std::min(rect.bottom, sheet.rows - 1)};
    if (IsRectInverted(inside)) return std::nullopt;
    return MedianLevel(CalcRectAreaAverageAndHistogram(sheet, inside));
}

/// The commonest grey level of `a` minus that of `b`; the most there can be when either has none.
int PatchColorDiff(const cv::Mat& sheet, const Bounds& a, const Bounds& b) {
    const ResultScope scope("ChartProcessorBase::PatchColorDiff");
    const auto levelA = CommonestLevel(sheet, a);
    const auto levelB = levelA ? CommonestLevel(sheet, b) : std::nullopt;
    int difference = kWhite;
    if (levelA && levelB) {
        difference = *levelA - *levelB;
        Log_printf_("histMaxPos[0]:%u histMaxPos[1]:%u diff:%d\n", *levelA, *levelB, difference);
    }
    Log_printf_("%s -> diff:%d\n", scope.Name(), difference);
    return difference;
}

/// Compares the rows, or the columns, of a grid with their neighbours. A "line" is one of them.
class LineComparison {
public:
    LineComparison(VQ::PatchList& list, Axis axis, const VQImageBase& sheet)
        : list_(list), sheet_(sheet), isRows_(axis == Axis::Y) {}

    /// Marks the extrapolated lines from `first` on that look like their outer neighbours. `step` points inward.
    void MarkFrom(int first, int step, const LineEquations& equations) {
        for (int line = first; line >= 0 && line < LineCount(); line += step) {
            const LineFlags flags = equations[line].flags;
            Log_printf_("%s:%d LineEq flags:0x%X\n", Word(), line, flags);
            if ((flags & kLineExtrapolated) == 0 || !CompareAndDelete(line, line - step)) return;
        }
    }

    /// Marks the empty end of a short last row or column: the cells at the far end of the last line that is left, or,
    /// on a sheet fed turned, at the near end of the first, as long as they look like what lies beyond that line, short
    /// of the whole line.
    void MarkPaperAtEnds() {
        int last = LineCount() - 1;
        while (last >= 0 && IsDeleted(last)) --last;
        if (last < 0) return;
        MarkPaperAtEnd(last, +1, 1);
        int first = 0;
        while (IsDeleted(first)) ++first;
        // Many targets begin with a patch of bare paper, which looks just like an empty place; so at the near end one
        // such cell is left as a patch, and only an empty end of more is taken for a turned sheet's.
        constexpr int kNearEndCellsMin = 2;
        if (first < last) MarkPaperAtEnd(first, -1, kNearEndCellsMin);
    }

    /// Warns of a patch of the paper's white that may stand unseen beyond an end of a chart of one line: the image
    /// cannot show it where nothing parts the patches, and the chart may then begin or end a patch further out than it
    /// seems. It may stand wherever a pitch's room of bare paper lies beyond an end; where the line ends at the edge of
    /// the scan or of the paper, or at print, none can. Spacers, and the bars of a frame, would show its cell.
    void WarnOfPaperBeyondEnds() {
        if (LineCount() != 1 || LineLength() < 2 || (list_.confidenceFlags & kPaperAtEndWarning) != 0) return;
        const int last = LineLength() - 1;
        const cv::Point2d pitch = (PatchAt(0, last).centre - PatchAt(0, 0).centre) / last;
        for (const auto& [end, outward] : {std::pair{0, -1}, std::pair{last, +1}}) {
            if (PartingFromInward(0, end, outward) != Parting::None || !IsPaperBeyond(end, pitch * outward)) continue;
            list_.confidenceFlags |= kPaperAtEndWarning;
            Log_printf_("%s 0: a patch of bare paper may stand beyond its %s end.\n", isRows_ ? "Row" : "Col",
                        outward > 0 ? "far" : "near");
            return;
        }
    }

private:
    enum class Parting { None, Spacer, Frame };

    /// From the first to the last pixel across the lines.
    struct Span {
        int low;
        int high;
    };

    /// Marks the run of cells of `line`, from its end on the side of `outward` (+1 the far end, -1 the near end) on,
    /// that look like the paper beyond the line, when it holds at least `cellsMin` cells that are not left out yet, and
    /// not the whole line.
    void MarkPaperAtEnd(int line, int outward, int cellsMin) {
        const int neighbour = line + outward;
        const std::optional<Span> reference = FindSpan(neighbour);
        if (!reference) return;
        // The half of the line beyond that lies next to this one: a large pitch may take the far half off the paper,
        // or off the scan.
        const int half = (reference->high - reference->low) / 2;
        const Span paper =
            outward > 0 ? Span{reference->low, reference->low + half} : Span{reference->high - half, reference->high};
        if (LeavesScan(paper)) return;
        const double paperLevelMax = PaperLevelSpread(line, paper);
        const auto positionAt = [&](int step) { return outward > 0 ? LineLength() - 1 - step : step; };
        const auto isPaper = [&](int position) {
            if (IsDeleting(PatchAt(line, position))) return true;
            return IsLikeThePaperBeside(line, position, paper, paperLevelMax) &&
                   !IsBehindSpacer(line, position, outward);
        };
        // The cells that the other axis left out already belong to the empty end of its line: a grid has a short last
        // row or a short last column, not both, so they make no run of this line's own. An end of two, though, may be
        // one empty place and a patch of bare paper beside it, or this line's empty end may run on across it: there
        // the cell is this line's too, and at worst that patch of bare paper is left out with the empty places.
        constexpr int kOwnEndCellsMin = 3;
        int run = 0;
        int ownCells = 0;
        for (; run < LineLength() && isPaper(positionAt(run)); ++run) {
            const int position = positionAt(run);
            if (!IsDeleting(PatchAt(line, position)) || LeftOutAcross(position, outward) < kOwnEndCellsMin) ++ownCells;
        }
        if (run == LineLength()) return;  // A whole line goes only when it was extrapolated.
        if (ownCells < cellsMin) {
            // What stays may be an empty place as well as a patch of bare paper; the caller is warned as when it goes.
            if (ownCells > 0) list_.confidenceFlags |= ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED;
            return;
        }
        for (int step = 0; step < run; ++step) PatchAt(line, positionAt(step)).flags |= kPatchDeleting;
        list_.confidenceFlags |= ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED;
        Log_printf_("%s %d: %d cells at its %s end marked as DELETED.\n", isRows_ ? "Row" : "Col", line, run,
                    outward > 0 ? "far" : "near");
    }

    /// The paper beside a line: its level, and how far from it a place of bare paper may lie, in grey levels.
    struct PaperLevel {
        double level;
        double spread;
    };

    /// The paper beside the one line, on the side of `side` (+1 below or right of it, -1 above or left of it), over
    /// the half of a line's width next to it; nothing where that leaves the scan.
    std::optional<PaperLevel> PaperBeside(int side) const {
        const std::optional<Span> reference = FindSpan(side);
        if (!reference || LeavesScan(*reference)) return std::nullopt;
        const int half = (reference->high - reference->low) / 2;
        const Span paper =
            side > 0 ? Span{reference->low, reference->low + half} : Span{reference->high - half, reference->high};
        std::vector<double> levels;
        for (int position = 0; position < LineLength(); ++position) {
            if (const auto level = MedianLevel(sheet_.image, Beside(0, position, paper))) levels.push_back(*level);
        }
        if (levels.empty()) return std::nullopt;
        std::ranges::nth_element(levels, levels.begin() + std::ssize(levels) / 2);
        return PaperLevel{levels[levels.size() / 2], PaperLevelSpread(0, paper)};
    }

    /// Whether the room of a cell, `step` on from the cell at `end` of the one line, holds bare paper alone: on the
    /// scan, with no print in it and no part of it off the paper, which the sheet image shows in white. A label is the
    /// smallest print beside a chart; a stroke of it holds more pixels than `kPrintPixelsMin`, and lies further below
    /// the paper than any grain or noise of the scan does. The room is taken in slices a margin wide, one after another
    /// along the line, so that an edge of the paper that only grazes it shows in the median of the outermost.
    bool IsPaperBeyond(int end, const cv::Point2d& step) const {
        constexpr double kPrintContrastMin = 40;  // grey levels
        constexpr uint32_t kPrintPixelsMin = 28;  // a stroke of 0.2 by 1 mm
        const Bounds cell = PatchAt(0, end).quad.BoundingBox();
        const cv::Point shift = RoundPointHalfAway(step);
        const Bounds room = {cell.left + shift.x + kPatchInsideMargin, cell.top + shift.y + kPatchInsideMargin,
                             cell.right + shift.x - kPatchInsideMargin, cell.bottom + shift.y - kPatchInsideMargin};
        if (IsRectInverted(room) || !IsOnScan(room)) return false;
        const GreyCounts counts = CalcRectAreaAverageAndHistogram(sheet_.image, room);
        const Span length = Along(room);
        const auto isPaperLike = [&](const PaperLevel& paper) {
            const int darkest = std::max(static_cast<int>(paper.level - kPrintContrastMin), 0);
            if (std::accumulate(counts.begin(), counts.begin() + darkest, uint32_t{0}) >= kPrintPixelsMin) return false;
            for (int first = length.low; first <= length.high; first += kPatchInsideMargin) {
                const Span slice = {first, std::min(first + kPatchInsideMargin - 1, length.high)};
                const auto level = BandLevel(sheet_.image, Corner(slice, Across(room)));
                if (!level || std::abs(*level - paper.level) > paper.spread) return false;
            }
            return true;
        };
        bool isPaper = false;
        for (const int side : {-1, +1}) {
            const std::optional<PaperLevel> paper = PaperBeside(side);
            if (paper && isPaperLike(*paper)) isPaper = true;
        }
        Log_printf_("%s 0, room beyond cell %d: median %.2f -> %s\n", isRows_ ? "Row" : "Col", end,
                    Histogram_MedianLevel(counts), TrueOrFalse(isPaper));
        return isPaper;
    }

    /// Whether `box` lies on the scanned content of the sheet image, off its white margins.
    bool IsOnScan(const Bounds& box) const {
        return box.left >= sheet_.horizontalMargin && box.right < sheet_.horizontalMargin + sheet_.width &&
               box.top >= sheet_.verticalMargin && box.bottom < sheet_.verticalMargin + sheet_.height;
    }

    /// Whether a spacer parts the cell at `position` of `line` from the one inward of it, against `outward`, and none
    /// lies beyond it. Spacers lie only between two patches, so that cell is one, however like the paper it is.
    bool IsBehindSpacer(int line, int position, int outward) const {
        return PartingFromInward(line, position, outward) == Parting::Spacer;
    }

    /// What parts the cell at `position` of `line` from the one inward of it, against `outward`: nothing darker than
    /// the paper beyond the cell, a spacer, or a bar of a grid drawn around the patches, which lies on both sides of
    /// the cell and runs on past the first and the last line.
    Parting PartingFromInward(int line, int position, int outward) const {
        constexpr double kSpacerContrastMin = 10;  // grey levels: a light tint's, which no grain swallows
        const int inward = position - outward;
        if (inward < 0 || inward >= LineLength()) return Parting::None;
        const Bounds cell = PatchAt(line, position).quad.BoundingBox();
        const Bounds next = PatchAt(line, inward).quad.BoundingBox();
        const auto [cellLow, cellHigh] = Along(cell);
        const auto [nextLow, nextHigh] = Along(next);
        // Between the cells of a butted chart lie only their blurred edges, a pixel or two where the mean size of its
        // patches falls short of its pitch.
        const int gap = outward > 0 ? cellLow - nextHigh - 1 : nextLow - cellHigh - 1;
        if (gap < (isRows_ ? gl_nGapWidthMin : gl_nGapHeightMin)) return Parting::None;
        const int inset = gap / 4;  // keeps the blurred edges of the patches out
        const Span between = outward > 0 ? Span{nextHigh + 1 + inset, cellLow - 1 - inset}
                                         : Span{cellHigh + 1 + inset, nextLow - 1 - inset};
        const Span beyond = outward > 0 ? Span{cellHigh + 1 + inset, cellHigh + gap - inset}
                                        : Span{cellLow - gap + inset, cellLow - 1 - inset};
        // Paper where the cell ends the line; the spacer, and the bars of a frame, lie well below it.
        const double beyondLevel = BandLevel(sheet_.image, Band(cell, beyond)).value_or(0);
        const auto isDark = [&](const Bounds& band) {
            const auto level = BandLevel(sheet_.image, band);
            return level && *level < beyondLevel - kSpacerContrastMin;
        };
        const auto [crossLow, crossHigh] = Across(cell);
        const bool isFramed =
            (line == 0 && isDark(Corner(between, {crossLow - gap + inset, crossLow - 1 - inset}))) ||
            (line == LineCount() - 1 && isDark(Corner(between, {crossHigh + 1 + inset, crossHigh + gap - inset})));
        const Parting parting =
            !isDark(Band(cell, between)) ? Parting::None : (isFramed ? Parting::Frame : Parting::Spacer);
        Log_printf_("%s %d, cell %d: beyond %.2f, framed %s -> %s\n", isRows_ ? "Row" : "Col", line, position,
                    beyondLevel, TrueOrFalse(isFramed), TrueOrFalse(parting == Parting::Spacer));
        return parting;
    }

    /// Whether a spacer parts any cell of `line` from the line inward of it, against `outward`.
    bool IsBehindSpacers(int line, int outward) const {
        const LineComparison across(list_, isRows_ ? Axis::X : Axis::Y, sheet_);
        for (int position = 0; position < LineLength(); ++position) {
            if (across.IsBehindSpacer(position, line, outward)) return true;
        }
        return false;
    }

    /// The extent of `box` along the lines' cells, and across them.
    Span Along(const Bounds& box) const { return isRows_ ? Span{box.left, box.right} : Span{box.top, box.bottom}; }
    Span Across(const Bounds& box) const { return isRows_ ? Span{box.top, box.bottom} : Span{box.left, box.right}; }

    /// The place over `along` along the lines and `across` across them.
    Bounds Corner(const Span& along, const Span& across) const {
        return isRows_ ? Bounds{along.low, across.low, along.high, across.high}
                       : Bounds{across.low, along.low, across.high, along.high};
    }

    /// The band over `span` along the line, across the patch `box` but for the edges that the histograms leave out.
    Bounds Band(const Bounds& box, const Span& span) const {
        return isRows_ ? Bounds{span.low, box.top + kPatchInsideMargin, span.high, box.bottom - kPatchInsideMargin}
                       : Bounds{box.left + kPatchInsideMargin, span.low, box.right - kPatchInsideMargin, span.high};
    }

    /// How many cells the other axis has left out at the end, on the side of `outward`, of its line through `position`.
    /// The cells of this axis's lines that went whole are no part of that end.
    int LeftOutAcross(int position, int outward) const {
        const LineComparison across(list_, isRows_ ? Axis::X : Axis::Y, sheet_);
        int cells = 0;
        for (int step = 0; step < across.LineLength(); ++step) {
            const int at = outward > 0 ? across.LineLength() - 1 - step : step;
            if (IsDeleted(at)) continue;
            if (!IsDeleting(across.PatchAt(position, at))) break;
            ++cells;
        }
        return cells;
    }

    /// How far apart the median levels of an empty place and of the bare paper beyond it may lie, in grey levels: a
    /// level more than those of the places across `reference`, beyond the line, lie apart, leaving out the lightest and
    /// the darkest tenth, where a mark may lie. On a smooth paper they lie a fraction of a level apart, and no patch
    /// printed in a faint tint comes so close; a coarse grain moves the median of a small place further, and the empty
    /// places beside the trimmed tenth as well. A light tint lies ten levels off, which no grain may swallow.
    double PaperLevelSpread(int line, const Span& reference) const {
        constexpr double kScatterMin = 1;     // grey levels
        constexpr double kLightTintMin = 10;  // grey levels
        constexpr int kTrimmedShare = 10;
        std::vector<double> levels;
        for (int position = 0; position < LineLength(); ++position) {
            if (const auto level = MedianLevel(sheet_.image, Beside(line, position, reference)))
                levels.push_back(*level);
        }
        if (levels.empty()) return kScatterMin;
        std::ranges::sort(levels);
        const size_t trimmed = levels.size() / kTrimmedShare;
        const double spread = levels[levels.size() - 1 - trimmed] - levels[trimmed];
        Log_printf_("Paper beyond the line: levels %.2f to %.2f\n", levels[trimmed],
                    levels[levels.size() - 1 - trimmed]);
        return std::clamp(spread + kScatterMin, kScatterMin, kLightTintMin - 1);
    }

    /// Whether the median level of the patch at `position` of `line` lies within `maxDifference` grey levels of that of
    /// the place beside it across `reference`.
    bool IsLikeThePaperBeside(int line, int position, const Span& reference, double maxDifference) const {
        const auto level = MedianLevel(sheet_.image, PatchAt(line, position).quad.BoundingBox());
        const auto paper = level ? MedianLevel(sheet_.image, Beside(line, position, reference)) : std::nullopt;
        const bool isLike = level && paper && std::abs(*level - *paper) <= maxDifference;
        Log_printf_("%s %d, cell %d: median %.2f beside %.2f -> %s\n", isRows_ ? "Row" : "Col", line, position,
                    level.value_or(-1), paper.value_or(-1), TrueOrFalse(isLike));
        return isLike;
    }

    /// The place across `reference` beside the patch at `position` of `line`.
    Bounds Beside(int line, int position, const Span& reference) const {
        const Bounds box = PatchAt(line, position).quad.BoundingBox();
        return isRows_ ? Bounds{box.left, reference.low, box.right, reference.high}
                       : Bounds{reference.low, box.top, reference.high, box.bottom};
    }

    int LineCount() const { return static_cast<int>(isRows_ ? list_.rows : list_.cols); }
    int LineLength() const { return static_cast<int>(isRows_ ? list_.cols : list_.rows); }
    const char* Word() const { return isRows_ ? "row" : "col"; }

    PatchInfo& PatchAt(int line, int position) const {
        return list_.patches[isRows_ ? line * list_.cols + position : position * list_.cols + line];
    }

    bool CompareAndDelete(int line, int neighbour) {
        const char* name = isRows_ ? "ChartProcessorBase::ComparePatchRowColorAndDelete"
                                   : "ChartProcessorBase::ComparePatchColumnColorAndDelete";
        const Stopwatch stopwatch;
        Log_printf_("%s(%s:%d %s2:%d) start\n", name, Word(), line, Word(), neighbour);
        const std::optional<Span> reference = FindSpan(neighbour);
        if (!reference) return false;

        const bool isBlank = LeavesScan(*reference) ||
                             (LooksLike(line, neighbour, *reference) && !IsKeptBySpacers(line, neighbour - line));
        if (isBlank) MarkDeleted(line);
        Log_printf_("%s(%s:%d %s2:%d) -> %s", name, Word(), line, Word(), neighbour, TrueOrFalse(isBlank));
        if (isRows_) Log_printf_(" (elapsed: %G(s))", stopwatch.Seconds());
        Log_puts_("\n");
        return isBlank;
    }

    /// Whether a spacer parts the outer `line`, which looks like the paper, from the line inward of it, against
    /// `outward`: spacers lie only between two patches, so the line is one. The spacer still shows only that a patch
    /// stands there, not that the line holds it: the line may be bare paper beyond a patch taken for a spacer, as where
    /// two patches of one ink make one of twice the size. The caller is warned as of a line of bare paper left out.
    bool IsKeptBySpacers(int line, int outward) {
        if (!IsBehindSpacers(line, outward)) return false;
        list_.confidenceFlags |= ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED;
        Log_printf_("%s %d kept behind a spacer, though it looks like the paper.\n", isRows_ ? "Row" : "Col", line);
        return true;
    }

    /// Where a line lies, or would lie if it is the next beyond the grid. Nothing when that is off the sheet image.
    std::optional<Span> FindSpan(int line) const {
        const int nearest = std::clamp(line, 0, LineCount() - 1);
        const int shift = (line - nearest) * RoundHalfAwayToInt((isRows_ ? list_.intervalY : list_.intervalX).average);
        const Bounds box = PatchAt(nearest, 0).quad.BoundingBox();
        const Span span = {(isRows_ ? box.top : box.left) + shift, (isRows_ ? box.bottom : box.right) + shift};

        const auto runsOff = [](const char* edge, int position) {
            Log_printf_("bbox2 runs off the %s edge of pCisImage_. (bbox2.%s:%d)\n", edge, edge, position);
            return std::nullopt;
        };
        const int imageLength = isRows_ ? sheet_.image.rows : sheet_.image.cols;
        if (line > nearest && span.high >= imageLength) return runsOff(isRows_ ? "bottom" : "right", span.high);
        if (line < nearest && span.low < 0) return runsOff(isRows_ ? "top" : "left", span.low);
        return span;
    }

    bool LeavesScan(const Span& span) const {
        const int margin = isRows_ ? sheet_.verticalMargin : sheet_.horizontalMargin;
        return span.low < margin || span.high >= margin + (isRows_ ? sheet_.height : sheet_.width);
    }

    bool LooksLike(int line, int neighbour, const Span& reference) const {
        constexpr int kSameColourMax = 25;  // grey levels
        for (int position = 0; position < LineLength(); ++position) {
            if (!CellLooksLike(line, position, neighbour, reference, kSameColourMax)) return false;
        }
        return true;
    }

    /// Whether the patch at `position` of `line` has the colour of what lies beside it across `reference`, within
    /// `maxDifference` grey levels.
    bool CellLooksLike(int line, int position, int neighbour, const Span& reference, int maxDifference) const {
        const Bounds box = PatchAt(line, position).quad.BoundingBox();
        const Bounds beside = Beside(line, position, reference);
        if (isRows_) {
            Log_printf_("\nPatchColorDiff(row1:%d row2:%d col:%d)\n", line, neighbour, position);
        } else {
            Log_printf_("\nPatchColorDiff(row:%d col:%d col2:%d)\n", position, line, neighbour);
        }
        return std::abs(PatchColorDiff(sheet_.image, box, beside)) <= maxDifference;
    }

    static bool IsDeleting(const PatchInfo& patch) { return (patch.flags & kPatchDeleting) != 0; }

    bool IsDeleted(int line) const {
        for (int position = 0; position < LineLength(); ++position) {
            if (!IsDeleting(PatchAt(line, position))) return false;
        }
        return true;
    }

    void MarkDeleted(int line) {
        for (int position = 0; position < LineLength(); ++position) PatchAt(line, position).flags |= kPatchDeleting;
        list_.confidenceFlags |= ZR5_CONFIDENCE_W_WHITE_BORDER_DELETED;
        Log_printf_("%s %d marked as DELETED.\n", isRows_ ? "Row" : "Col", line);
    }

    VQ::PatchList& list_;
    const VQImageBase& sheet_;
    bool isRows_;
};

struct Peak {
    int position = 0;  ///< 0 for none.
    uint32_t height = 0;
};

/// Whether a patch's pixels fall into a very dark and a light population of comparable size.
bool HasDarkAndLight(const GreyCounts& counts) {
    constexpr double kPositionRatioMax = 0.2;
    constexpr int kLightPositionMin = 20;
    constexpr double kHeightRatioMin = 0.1;
    constexpr double kHeightRatioMax = 10;

    const HistogramPeaks found = Histogram_FindPeaks(counts);
    Log_printf_("histSize2: %zu\n", found.movingSum.size());
    const int threshold = Histogram_OtsuThreshold(found.movingSum);
    Peak lower;
    Peak higher;
    for (const int position : found.peaks) {
        Peak& best = position < threshold ? lower : higher;
        if (found.movingSum[position] > best.height) best = {position, found.movingSum[position]};
    }
    Log_printf_("LowerPeak[pos:%u max:%u] HighPeak[pos:%u max:%u]\n", lower.position, lower.height, higher.position,
                higher.height);
    if (lower.position == 0 || higher.position == 0) return false;

    const double positionRatio = static_cast<double>(lower.position) / higher.position;
    const double heightRatio = static_cast<double>(lower.height) / higher.height;
    Log_printf_("posRatio = lowerPeakPos(%u) / higherPeakPos(%u) = %G\n", lower.position, higher.position,
                positionRatio);
    Log_printf_("maxRatio = lowerPeakMax(%u) / higherPeakMax(%u) = %G\n", lower.height, higher.height, heightRatio);
    return positionRatio <= kPositionRatioMax && higher.position >= kLightPositionMin &&
           heightRatio >= kHeightRatioMin && heightRatio <= kHeightRatioMax;
}

bool EvaluateRectConfidence(const cv::Mat& sheet, const PatchInfo& patch) {
    constexpr const char* kName = "ChartProcessorBase::EvaluateRectConfidence";
    const Bounds rect = patch.quad.BoundingBox();
    Log_printf_("%s(margin:%d) {\n", kName, kPatchInsideMargin);
    Log_printf_("Patch[area:%d row:%u col:%u]\n", patch.area, patch.row, patch.col);
    PrintRect(rect, "");
    const auto counts = CalcRectAreaHistogram(sheet, rect);
    const bool isInDoubt = counts && HasDarkAndLight(*counts);
    Log_printf_("} %s -> doubt:%d\n", kName, isInDoubt);
    return isInDoubt;
}

void EvaluatePatchConfidence(const cv::Mat& sheet, PatchInfo& patch) {
    constexpr const char* kName = "ChartProcessorBase::EvaluatePatchConfidence";
    Log_printf_("%s(row:%u col:%u) start\n", kName, patch.row, patch.col);
    const bool isInDoubt = EvaluateRectConfidence(sheet, patch);
    if (isInDoubt) patch.flags |= kPatchNotSolid;
    Log_printf_("%s end (doubt:%d)\n", kName, isInDoubt);
}

}  // namespace

void MarkBlankOuterLines(VQ::PatchList& list, const LineEquations& lines, Axis axis, const VQImageBase& sheet) {
    LineComparison comparison(list, axis, sheet);
    comparison.MarkFrom(0, +1, lines);
    comparison.MarkFrom(static_cast<int>(lines.size()) - 1, -1, lines);
}

void MarkPaperAtEnds(VQ::PatchList& list, Axis axis, const VQImageBase& sheet) {
    LineComparison(list, axis, sheet).MarkPaperAtEnds();
}

void WarnOfPaperBeyondEnds(VQ::PatchList& list, Axis axis, const VQImageBase& sheet) {
    LineComparison(list, axis, sheet).WarnOfPaperBeyondEnds();
}

void EvaluateOutmostPatchConfidence(VQ::PatchList& list, const cv::Mat& sheet) {
    const ResultScope scope("ChartProcessorBase::EvaluateOutmostPatchConfidence");
    Log_printf_("kPatchInsideMargin: %d\n", kPatchInsideMargin);
    bool isAnyInDoubt = false;
    for (PatchInfo& patch : list.patches) {
        EvaluatePatchConfidence(sheet, patch);
        if ((patch.flags & kPatchNotSolid) == 0) continue;
        Log_printf_("Patch[%u %u]: Character?\n", patch.row, patch.col);
        isAnyInDoubt = true;
    }
    if (isAnyInDoubt) list.confidenceFlags |= ZR5_CONFIDENCE_W_NOT_SOLID_COLOR;
    Log_printf_("%s -> doubt:%d\n", scope.Name(), isAnyInDoubt);
}
