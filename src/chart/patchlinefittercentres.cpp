// The centre lines of a fitted chain of boundaries.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "chart/patchlinefitter.h"
#include "diagnostics/log.h"
#include "geometry/rounding.h"

namespace {

/// Whether the two groups are the first and the last of the chain, and whether the one line of each is an edge of the
/// patch on its far side, or, where the patches beyond it end a gap before it, of the patch on its near side.
struct ChainEnds {
    bool isLowOutermost;
    bool isHighOutermost;
    bool isLowEdgeBeyond = false;
    bool isHighEdgeBeyond = false;
    bool isLowEdgeWithin = false;
    bool isHighEdgeWithin = false;
};

/// Mean sizes across the lines, in pixels.
struct MeanSizes {
    double patch;
    double gap;
};

/// How far the lines of two neighbours in the chain lie apart beyond the `nPatches` patches between them and the gaps
/// that part those, in pixels.
double SpanBeyondPatches(const LineGroup& low, const LineGroup& high, const MeanSizes& sizes) {
    const double expected = low.nPatches * sizes.patch + (low.nPatches - 1) * sizes.gap;
    return high.First().intercept - low.Last().intercept - expected;
}

/// Whether the patches between two neighbours in the chain fill the span between their lines, without a gap.
bool FillSpan(const LineGroup& low, const LineGroup& high, const MeanSizes& sizes) {
    return std::abs(SpanBeyondPatches(low, high, sizes)) <= sizes.gap / 2;
}

/// The first and the last edge of the patches between two neighbours in the chain, which hold `nPatches` of them. Where
/// a gap shows only one of its edges, its one line stands for both; the patches beside it then reach a gap too far, and
/// they begin or end a gap from that line. Where both groups have one line and the span holds one gap too many, the
/// line that the patches beyond it fill up to is theirs, and the one that they end a gap before is the patches' own;
/// where it holds two too many, both lines stand for gaps, and the patches lie a gap in from each. An outermost group
/// has one line anyway, unless a spacer runs around the chart: of two groups of one line each it is taken for the
/// chart's edge, but beside a gap that shows both edges it can only be the far edge of such a spacer.
std::pair<double, double> EdgesOfPatches(const LineGroup& low, const LineGroup& high, const ChainEnds& ends,
                                         const MeanSizes& sizes) {
    const double start = low.Last().intercept;
    const double end = high.First().intercept;
    const double beyond = SpanBeyondPatches(low, high, sizes);
    const bool isGapTooLong = sizes.gap > 0 && beyond > sizes.gap / 2;
    const bool areTwoGapsTooLong = sizes.gap > 0 && beyond > 1.5 * sizes.gap;
    const bool isLowSingle = low.lines.size() == 1;
    const bool isHighSingle = high.lines.size() == 1;
    const bool isLowShort = isLowSingle && !(isHighSingle && ends.isLowOutermost);
    const bool isHighShort = isHighSingle && !(isLowSingle && ends.isHighOutermost);
    if (isGapTooLong && isLowShort && !isHighShort) return {start + sizes.gap, end};
    if (isGapTooLong && isHighShort && !isLowShort) return {start, end - sizes.gap};
    if (areTwoGapsTooLong && isLowShort && isHighShort) return {start + sizes.gap, end - sizes.gap};
    const bool isOneGapTooLong = isGapTooLong && std::lround(beyond / sizes.gap) == 1;
    const bool isGapLow = ends.isLowEdgeBeyond || ends.isHighEdgeWithin;
    const bool isGapHigh = ends.isHighEdgeBeyond || ends.isLowEdgeWithin;
    if (isOneGapTooLong && isLowShort && isGapLow && !isGapHigh) return {start + sizes.gap, end};
    if (isOneGapTooLong && isHighShort && isGapHigh && !isGapLow) return {start, end - sizes.gap};
    return {start, end};
}

/// Between patches without gaps, a group of several lines is one boundary beside stray lines, as where noise doubled
/// it. A stray line inside the patch cuts it short by the distance to the group's other line, and the patch reaches
/// that line instead. Which of the two groups beside it holds such a line, if either, shows in the size that the patch
/// keeps: the one whose far line brings it nearest to its size. Where only the group on one side holds one, the patch
/// falls short on both, but only reaching over that group mends it.
std::pair<double, double> SkipStrayLineInGroup(const LineGroup& low, const LineGroup& high, const MeanSizes& sizes,
                                               std::pair<double, double> edges) {
    if (sizes.gap > 0) return edges;
    const double expected = low.nPatches * sizes.patch;
    const auto edgesReaching = [&](bool reachesLow, bool reachesHigh) {
        return std::pair{reachesLow ? low.First().intercept : edges.first,
                         reachesHigh ? high.Last().intercept : edges.second};
    };
    const auto sizeOff = [&](const std::pair<double, double>& reached) {
        return std::abs(expected - (reached.second - reached.first));
    };
    bool isLowFar = false;
    bool isHighFar = false;
    for (const bool reachesLow : {false, true}) {
        for (const bool reachesHigh : {false, true}) {
            if (sizeOff(edgesReaching(reachesLow, reachesHigh)) < sizeOff(edgesReaching(isLowFar, isHighFar))) {
                isLowFar = reachesLow;
                isHighFar = reachesHigh;
            }
        }
    }
    const auto reach = [](const LineEquation& line) {
        Log_printf_("A stray line beside the patch: it reaches line %u.\n", line.lineId_);
    };
    if (isLowFar) reach(low.First());
    if (isHighFar) reach(high.Last());
    return edgesReaching(isLowFar, isHighFar);
}

/// The centres of the patches between two neighbours in the chain: patches and gaps in turn, each of its own size.
void AppendCentresBetween(const LineGroup& low, const LineGroup& high, const ChainEnds& ends, const MeanSizes& sizes,
                          LineEquations& centres) {
    const LineEquation& start = low.Last();
    const LineEquation& end = high.First();
    const auto [first, last] = SkipStrayLineInGroup(low, high, sizes, EdgesOfPatches(low, high, ends, sizes));
    const double pitch = (last - first + sizes.gap) / low.nPatches;
    const double slopeStep = (end.slope - start.slope) / low.nPatches;
    const LineFlags flags = low.nPatches == 1 ? kLineCentre : kLineCentre | kLineInterpolated;
    for (int i = 0; i < low.nPatches; ++i) {
        centres.push_back(
            {start.slope + (i + 0.5) * slopeStep, first + i * pitch + (pitch - sizes.gap) / 2, start.direction, flags});
    }
}

/// `count` lines parallel to `edge`.
void AppendExtrapolated(const LineEquation& edge, double firstIntercept, double interval, int count,
                        LineEquations& centres) {
    for (int i = 0; i < count; ++i) {
        centres.push_back({edge.slope, firstIntercept + i * interval, edge.direction, kLineCentre | kLineExtrapolated});
    }
}

void LogCenterLines(const LineEquations& centres) {
    if (!Log_isOpen()) return;
    const auto count = [&](LineFlags kind) {
        return std::ranges::count(centres, kLineCentre | kind, &LineEquation::flags);
    };
    Log_printf_("#CenterLines[Detected:%td Interpolated:%td Extrapolated:%td Total:%zu]\n", count(0),
                count(kLineInterpolated), count(kLineExtrapolated), centres.size());
    for (const LineEquation& line : centres) {
        Log_printf_("CenterLine[ID:%u T:%02XH F:%02XH Intercept:%G Slope:%G]\n", line.lineId_,
                    static_cast<unsigned>(line.direction), line.flags, line.intercept, line.slope);
    }
}

}  // namespace

LineEquations PatchLineFitter::GetCenterLines() const {
    constexpr const char* kName = "PatchLineFitter::GetCenterLines";
    const bool isVertical = direction_ == LineDirection::Vertical;
    const int imageLength = isVertical ? chart_.image.cols : chart_.image.rows;
    Log_printf_("%s start (ChartID:%d %s)\n", kName, chart_.id, GetLineDirectionName(direction_));
    Log_printf_("meanGapSize:%G meanPatchSize:%G meanPatchInterval:%G\n", sizes_.meanGap, sizes_.meanPatch,
                sizes_.MeanInterval());
    Log_printf_("%s: %d\n", isVertical ? "cols" : "rows", imageLength);

    std::vector<LineGroup> chain;
    std::ranges::copy_if(lineGroups_, std::back_inserter(chain), &LineGroup::IsChained);
    LineEquations centres;
    if (chain.empty()) {
        Log_puts_("Valid patch edge line not found.\n");
    } else {
        const MeanSizes sizes = {sizes_.meanPatch, sizes_.meanGap};
        // The patches beyond a line end a gap before it where the groups beside them show that, or where the patches
        // beyond those, on the same side, do: a run of gaps that show one edge each learns it from one of its ends.
        const auto isEdgeWithin = [&](const auto& self, size_t i, bool isLow) -> bool {
            const size_t high = isLow ? i - 1 : i + 1;
            ChainEnds ends = {.isLowOutermost = high == 1, .isHighOutermost = high + 1 == chain.size()};
            if (isLow) ends.isLowEdgeWithin = high >= 2 && self(self, high, true);
            if (!isLow) ends.isHighEdgeWithin = high + 1 < chain.size() && self(self, high, false);
            const auto [first, last] = EdgesOfPatches(chain[high - 1], chain[high], ends, sizes);
            return isLow ? last != chain[high].First().intercept : first != chain[high - 1].Last().intercept;
        };
        const auto endsAt = [&](size_t i) {
            const bool hasLowBeyond = i >= 2;
            const bool hasHighBeyond = i + 1 < chain.size();
            return ChainEnds{.isLowOutermost = i == 1,
                             .isHighOutermost = !hasHighBeyond,
                             .isLowEdgeBeyond = hasLowBeyond && FillSpan(chain[i - 2], chain[i - 1], sizes),
                             .isHighEdgeBeyond = hasHighBeyond && FillSpan(chain[i], chain[i + 1], sizes),
                             .isLowEdgeWithin = hasLowBeyond && isEdgeWithin(isEdgeWithin, i, true),
                             .isHighEdgeWithin = hasHighBeyond && isEdgeWithin(isEdgeWithin, i, false)};
        };
        // Only a chain of two patches or more shows the gaps between them; one of a single patch may take for a gap
        // what lies between it and a bar beside the chart.
        const bool showsGaps = chain.size() > 2;
        const LineEquation& lowEdge = chain.front().Last();
        const LineEquation& highEdge = chain.back().First();
        const bool isSpacerLow = showsGaps && IsSpacerBeyond(lowEdge, -1);
        const bool isSpacerHigh = showsGaps && IsSpacerBeyond(highEdge, +1);
        // A frame around the chart may show only its far edge at one end, where the patches then begin or end a gap
        // in from the chain's outermost line.
        const size_t last = chain.size() - 1;
        const bool isFrameLow =
            last > 0 && EdgesOfPatches(chain[0], chain[1], endsAt(1), sizes).first != lowEdge.intercept;
        const bool isFrameHigh =
            last > 0 && EdgesOfPatches(chain[last - 1], chain[last], endsAt(last), sizes).second != highEdge.intercept;
        ExtrapolateLow(chain.front(), isSpacerLow && !(isSpacerHigh || isFrameHigh), imageLength, centres);
        for (size_t i = 1; i < chain.size(); ++i)
            AppendCentresBetween(chain[i - 1], chain[i], endsAt(i), sizes, centres);
        ExtrapolateHigh(chain.back(), isSpacerHigh && !(isSpacerLow || isFrameLow), imageLength, centres);
    }

    LogCenterLines(centres);
    Log_printf_("%s(ChartID:%d %s) end (#CenterLines:%zu)\n", kName, chart_.id, GetLineDirectionName(direction_),
                centres.size());
    return centres;
}

/// The patches in the `distance` from `edge` to a border of the image. The last one counts when most of it fits.
int PatchLineFitter::CountPatchesToBorder(const char* borderName, double border, const LineEquation& edge,
                                          double distance) const {
    constexpr double kVisibleShare = 0.8;
    const double visibleMin = kVisibleShare * sizes_.meanPatch;
    int count = 0;
    if (distance >= visibleMin) {
        count = Truncate(distance / sizes_.MeanInterval());
        if (distance - count * sizes_.MeanInterval() >= visibleMin) ++count;
    }
    Log_printf_("%s:%G pLine(ID:%u):%G distance:%G #ExtrapolatedPatches:%u\n", borderName, border, edge.lineId_,
                edge.intercept, distance, count);
    return count;
}

/// Whether the next line beyond `edge`, the outermost patch edge at one end of the chain (`outward` -1 at the low end,
/// +1 at the high end), lies a gap of the chart away, as the far edge of a spacer does. Spacers lie only between two
/// patches, so a patch lies beyond such a one, however much it looks like the paper; the caller tells it from a frame
/// around the chart, which shows at both ends.
bool PatchLineFitter::IsSpacerBeyond(const LineEquation& edge, int outward) const {
    if (sizes_.meanGap <= 0) return false;
    const auto isBeyond = [&](const LineEquation& line) { return (line.intercept - edge.intercept) * outward > 0; };
    std::optional<double> nearest;
    for (const LineEquation& line : lines_) {
        const double distance = std::abs(line.intercept - edge.intercept);
        if (isBeyond(line) && (!nearest || distance < *nearest)) nearest = distance;
    }
    return nearest && std::abs(*nearest - sizes_.meanGap) <= sizes_.meanGap / 2;
}

/// The patch beyond a spacer at the end of the chain is there even where the image ends before most of it: at least
/// one line goes beyond. It is still a guess: the patch list keeps it by its spacer.
int PatchLineFitter::CountPatchesBeyond(const char* borderName, double border, const LineEquation& edge,
                                        double distance, bool isSpacerBeyond) const {
    const int count = CountPatchesToBorder(borderName, border, edge, distance);
    if (isSpacerBeyond) Log_printf_("%s: a spacer ends the chain; a patch lies beyond it.\n", borderName);
    return isSpacerBeyond ? std::max(count, 1) : count;
}

void PatchLineFitter::ExtrapolateLow(const LineGroup& first, bool isSpacerBeyond, int imageLength,
                                     LineEquations& centres) const {
    const LineEquation& edge = first.Last();
    const int lowest = -(imageLength / 2);
    const int count = CountPatchesBeyond("lowest", lowest, edge, edge.intercept - lowest, isSpacerBeyond);
    const double intercept = edge.intercept + 0.5 * sizes_.meanPatch - count * sizes_.MeanInterval();
    AppendExtrapolated(edge, intercept, sizes_.MeanInterval(), count, centres);
}

void PatchLineFitter::ExtrapolateHigh(const LineGroup& last, bool isSpacerBeyond, int imageLength,
                                      LineEquations& centres) const {
    const LineEquation& edge = last.First();
    const int highest = imageLength - imageLength / 2 - 1;
    const int count = CountPatchesBeyond("highest", highest, edge, highest - edge.intercept, isSpacerBeyond);
    const double intercept = edge.intercept + sizes_.meanGap + 0.5 * sizes_.meanPatch;
    AppendExtrapolated(edge, intercept, sizes_.MeanInterval(), count, centres);
}
