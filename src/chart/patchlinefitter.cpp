#include "chart/patchlinefitter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <numeric>

#include "chart/fittingstatus.h"
#include "diagnostics/logscope.h"
#include "geometry/rounding.h"

namespace {

/// For the log's %p.
const void* Address(const LineGroup* group) { return group; }

/// From the far side of one group to the far side of the other.
double OuterDistance(const LineGroup& low, const LineGroup& high) { return CalcLineDistance(low.First(), high.Last()); }

double InnerDistance(const LineGroup& low, const LineGroup& high) { return CalcLineDistance(low.Last(), high.First()); }

double CentreDistance(const LineGroup& low, const LineGroup& high) {
    return (OuterDistance(low, high) + InnerDistance(low, high)) / 2;
}

/// A chart's gaps show beside at least every second patch. Fewer are not the chart's, but lines that lie that close by
/// chance, as where noise doubled a boundary.
bool IsGapOfTheChart(const MeanSize& patch, const MeanSize& gap) {
    const bool isGap = 2 * gap.count >= patch.count;
    if (!isGap && gap.count > 0)
        Log_printf_("%d gaps beside %d patches are none of the chart's.\n", gap.count, patch.count);
    return isGap;
}

void Chain(LineGroup& low, LineGroup& high, int nPatches) {
    low.nPatches = nPatches;
    low.flags |= kLineBoundary;
    high.flags |= kLineBoundary;
}

}  // namespace

bool PatchLineFitter::FitPatchLine(const PatchMetrics& metrics) {
    const char* direction = GetLineDirectionName(direction_);
    Log_puts_("\n*********\n");
    const ResultScope scope("PatchLineFitter::FitPatchLine", "(ChartID:%d Type:%d #Lines:%zu(%s))", chart_.id,
                            static_cast<int>(chart_.chartType), lines_.size(), direction);
    const bool isOk = SetPatchMetrics(metrics) && FitForPatchSize();
    Log_printf_("%s(ChartID:%d %zu%sLines) -> %s (elapsed: %G(s))\n", scope.Name(), chart_.id, lines_.size(), direction,
                OkOrNg(isOk), scope.Seconds());
    Log_puts_("*********\n\n");
    return isOk;
}

bool PatchLineFitter::SetPatchMetrics(const PatchMetrics& metrics) {
    constexpr double kPatchMinMm = 3.7;
    constexpr double kPatchMaxMm = kPatchSizeMaxMm + 1.0;
    constexpr double kIntervalMaxMm = (1 + kMaxGapSizeRatio) * kPatchMaxMm;
    constexpr double kGapMaxMm = kMaxGapSizeRatio * kPatchMaxMm;
    const double patchMm = metrics.PatchBetween(direction_).mean;

    const ResultScope scope("PatchLineFitter::SetPatchMetrics");
    Log_printf_("PatchSizeTolerance: %Gpx\n", Sizes::kTolerance);
    Log_printf_("MaxGapSizeRatio: %G\n", kMaxGapSizeRatio);
    metrics.Print();
    const MeanSize& gap = metrics.GapBetween(direction_);
    const double gapMm = IsGapOfTheChart(metrics.PatchBetween(direction_), gap) ? gap.mean : 0;
    Log_printf_("PatchSize(Spec)[min:%Gmm max:%Gmm]\n", kPatchMinMm, kPatchMaxMm);
    Log_printf_("MaxPatchInterval(Spec):%Gmm MaxGapSize(Spec):%Gmm\n", kIntervalMaxMm, kGapMaxMm);
    Log_printf_("MeanPatchSize:%Gmm MeanGapSize:%Gmm\n", patchMm, gapMm);

    if (patchMm < kPatchMinMm || patchMm > kIntervalMaxMm) {
        Log_printf_("meanPatchSize(%Gmm) out of range [%G, %G].\n", patchMm, kPatchMinMm, kIntervalMaxMm);
        return scope.ReturnOk(false);
    }
    if (gapMm > kGapMaxMm) Log_printf_("Warning: meanGapSize(%Gmm) > maxGapSize(%Gmm)\n", gapMm, kGapMaxMm);

    sizes_ = {patchMm * kPixelsPerMm, gapMm * kPixelsPerMm};
    if (gapMm == 0) sizes_.leftOutGap = gap.mean * kPixelsPerMm;
    Log_printf_("PatchSize[mean:%Gpx(%Gmm) min:%Gpx max:%Gpx]\n", sizes_.meanPatch, patchMm, sizes_.MinPatch(),
                sizes_.MaxPatch());
    Log_printf_("MaxPatchInterval:%Gpx MaxGapSize:%Gpx\n", sizes_.MaxInterval(), sizes_.MaxGap());
    return scope.ReturnOk(true);
}

bool PatchLineFitter::FitForPatchSize() {
    Log_puts_("\n====================\n");
    const ResultScope scope("PatchLineFitter::FitForPatchSize");
    const auto finish = [&](bool isOk) {
        Log_printf_("%s(PatchSize:%Gpx) -> %s (elapsed: %G(s))\n", scope.Name(), sizes_.meanPatch, OkOrNg(isOk),
                    scope.Seconds());
        return isOk;
    };

    MeasureSpacers();
    MeasureGapsBetweenWholePatches();
    lineGroups_ = CreateLineGroups(lines_, sizes_.MaxGap());
    if (lineGroups_.size() < 2) return finish(false);
    const Run run = FindLongestContiguousPatches();
    if (run.length == 0) {
        Log_puts_("Single-patch-interval line groups not found.\n");
        return finish(false);
    }
    AggregateResult(lineGroups_);

    CheckGroupIntervalForward(&run.groups.back());
    CheckGroupIntervalBackward(&run.groups.front());
    AggregateResult(lineGroups_).Print("fittingResult_ final for the size:");
    return finish(true);
}

/// Spacers between the patches, as on targets for strip readers, may be wider than the patch metrics take a gap to be,
/// and than a gap may be whose two edges make one group. The fit would then take one edge of each spacer for noise,
/// and the spacer for part of a patch. Where the metrics found no gap, such spacers show as one width that recurs
/// between neighbouring lines, beside at least every second patch; they are then taken as the gaps. Only what lies
/// between the first and the last patch counts: beyond them a bar that overhangs the chart, such as a header above a
/// strip, shows its ends at one distance on either side. Where patches as dark as the spacers hide most of them, one
/// spacer between two whole patches is enough, whatever other spacers show: a stray line would have cut one of those
/// patches short.
void PatchLineFitter::MeasureSpacers() {
    constexpr double kSpread = 3;  // pixels either way; 0.25 mm
    if (sizes_.meanGap > 0) return;
    std::vector<double> distances;
    for (size_t i = 1; i < lines_.size(); ++i) distances.push_back(lines_[i].intercept - lines_[i - 1].intercept);
    const auto isPatch = [&](double distance) {
        return distance >= sizes_.MinPatch() && distance <= sizes_.MaxPatch();
    };
    const auto isSpacer = [&](double distance) {
        return distance > kMaxGapSizeRatio * sizes_.meanPatch && distance < sizes_.MinPatch();
    };
    const auto first = std::ranges::find_if(distances, isPatch);
    const auto last = std::ranges::find_if(distances.rbegin(), distances.rend(), isPatch).base();
    if (first >= last) return;
    std::vector<double> spacers;
    std::copy_if(first, last, std::back_inserter(spacers), isSpacer);
    const auto patches = std::count_if(first, last, isPatch);
    if (spacers.empty()) return;
    std::ranges::nth_element(spacers, spacers.begin() + std::ssize(spacers) / 2);
    const double median = spacers[spacers.size() / 2];
    const auto isOfMedianWidth = [&](double width) { return std::abs(width - median) <= kSpread; };
    std::erase_if(spacers, std::not_fn(isOfMedianWidth));
    // `first` and the one before `last` are patches, so each spacer between them has a neighbour on either side.
    bool isBetweenWholePatches = false;
    for (auto distance = std::next(first); distance < std::prev(last); ++distance) {
        isBetweenWholePatches |= isSpacer(*distance) && isOfMedianWidth(*distance) && isPatch(*std::prev(distance)) &&
                                 isPatch(*std::next(distance));
    }
    if (!isBetweenWholePatches && (spacers.size() < 2 || 2 * std::ssize(spacers) < patches)) return;

    sizes_.meanGap = std::accumulate(spacers.begin(), spacers.end(), 0.0) / static_cast<double>(spacers.size());
    sizes_.widestSpacer = std::ranges::max(spacers);
    Log_printf_("Spacers[N:%zu Ave:%Gpx Max:%Gpx] -> MeanGapSize:%Gpx MaxGapSize:%Gpx\n", spacers.size(),
                sizes_.meanGap, sizes_.widestSpacer, sizes_.meanGap, sizes_.MaxGap());
}

/// Where patches as dark as the spacers hide most of them, the metrics see a gap beside fewer than every second patch,
/// and leave it out as a boundary that noise doubled. Such a boundary cuts the two patches beside it short by about its
/// width, where a gap of the chart leaves them whole: a gap between two patches whose sizes add up to twice the mean
/// patch, within half the gap's width, is the chart's. Unless two whole patches butt elsewhere, a single line between
/// them: such a chart has no gaps, and the gap is a break between two of its blocks, or a bar across it.
void PatchLineFitter::MeasureGapsBetweenWholePatches() {
    if (sizes_.meanGap > 0 || sizes_.leftOutGap == 0) return;
    const int gapMin = direction_ == LineDirection::Vertical ? gl_nGapWidthMin : gl_nGapHeightMin;
    const auto distance = [&](size_t i) { return lines_[i + 1].intercept - lines_[i].intercept; };
    const auto isPatch = [&](double size) { return size >= sizes_.MinPatch() && size <= sizes_.MaxPatch(); };
    // Whether the distances `low` and `high` are two whole patches: together twice the mean patch within `slack`.
    const auto areWholePatches = [&](size_t low, size_t high, double slack) {
        const double before = distance(low);
        const double after = distance(high);
        return isPatch(before) && isPatch(after) && std::abs(2 * sizes_.meanPatch - before - after) < slack;
    };
    std::vector<double> gaps;
    for (size_t i = 1; i + 2 < lines_.size(); ++i) {
        const double gap = distance(i);
        if (gap >= gapMin && gap <= kMaxGapSizeRatio * sizes_.meanPatch && areWholePatches(i - 1, i + 1, gap / 2))
            gaps.push_back(gap);
    }
    if (gaps.empty()) return;
    // Two whole patches with even the narrowest of those gaps unseen between them would lie as far off.
    const double narrowest = std::ranges::min(gaps);
    for (size_t i = 0; i + 2 < lines_.size(); ++i) {
        if (!areWholePatches(i, i + 1, narrowest / 2)) continue;
        Log_printf_("Patches butt at %Gpx: %zu gaps between whole patches are none of the chart's.\n",
                    lines_[i + 1].intercept, gaps.size());
        return;
    }
    sizes_.meanGap = std::accumulate(gaps.begin(), gaps.end(), 0.0) / static_cast<double>(gaps.size());
    Log_printf_("Gaps between whole patches[N:%zu Ave:%Gpx] -> MeanGapSize:%Gpx\n", gaps.size(), sizes_.meanGap,
                sizes_.meanGap);
}

/// The run that starts with the first of `groups`.
PatchLineFitter::Run PatchLineFitter::DetectContiguousPatches(Groups groups, Marking marking) const {
    Run run = {groups};
    size_t previous = 0;
    for (size_t i = 1; i < groups.size(); ++i) {
        if (OuterDistance(groups[previous], groups[i]) < sizes_.MinPatch()) {
            if (marking == Marking::SetFlags) groups[i].MarkNoise();
            continue;
        }
        if (InnerDistance(groups[previous], groups[i]) > sizes_.MaxInterval()) {
            run.groups = groups.first(previous + 1);
            break;
        }
        if (marking == Marking::SetFlags) Chain(groups[previous], groups[i], 1);
        ++run.length;
        run.misfit += std::abs(CentreDistance(groups[previous], groups[i]) - sizes_.MeanInterval());
        previous = i;
    }
    Log_printf_("%s(FirstGroup:%p EndGroup:%p SetFlags:%d) -> Length:%zu EndGroup:%p\n",
                "PatchLineFitter::DetectContiguousPatches", Address(groups.data()),
                Address(groups.data() + groups.size()), marking == Marking::SetFlags, run.length,
                Address(groups.data() + run.groups.size()));
    return run;
}

/// Makes the longest run the core of the chain; of runs as long, the one whose links keep closest to the patch
/// interval, and of those the first. A stray line a little before the first boundary, such as the stems of row labels
/// that touch the chart, starts a run as long as the true one, whose first patch is too wide by the line's distance.
PatchLineFitter::Run PatchLineFitter::FindLongestContiguousPatches() {
    const ResultScope scope("PatchLineFitter::FindLongestContiguousPatches", "(ChartID:%d Type:%d %sLines)", chart_.id,
                            static_cast<int>(chart_.chartType), GetLineDirectionName(direction_));
    Run best;
    for (Groups rest = lineGroups_; rest.size() > std::max<size_t>(best.length, 1); rest = rest.subspan(1)) {
        if (const Run run = DetectContiguousPatches(rest, Marking::None); run.IsBetterThan(best)) best = run;
    }
    if (best.length > 0) DetectContiguousPatches(best.groups, Marking::SetFlags);
    Log_printf_("%s -> MaxLength:%zu pFirstGroup:%p pEndGroup:%p\n", scope.Name(), best.length,
                Address(best.groups.data()), Address(best.groups.data() + best.groups.size()));
    return best;
}

/// 0 when the distance of the two groups is no whole number of patches.
int PatchLineFitter::CountPatchesBetween(const LineGroup& low, const LineGroup& high) const {
    constexpr double kToleranceRatio = 0.15;
    const double maxDistance = OuterDistance(low, high);
    const double minDistance = InnerDistance(low, high);
    if (maxDistance < sizes_.MinPatch()) return 0;
    if (minDistance <= sizes_.MaxInterval()) return 1;

    const double interval = sizes_.MeanInterval();
    Log_printf_("minDistance:%G maxDistance:%G #PatchesMin:%G #PatchesMax:%G\n", minDistance, maxDistance,
                minDistance / interval, maxDistance / interval);
    const int count = RoundHalfAwayToInt(maxDistance / interval);
    if (RoundHalfAwayToInt(minDistance / interval) != count) return 0;

    const double expected = count * interval;
    const double tolerance = kToleranceRatio * interval;
    return maxDistance >= expected - sizes_.meanGap - tolerance && minDistance <= expected + tolerance ? count : 0;
}

/// Chains the two groups when they are a whole number of patches apart.
bool PatchLineFitter::CheckGroupInterval(LineGroup& low, LineGroup& high) const {
    const int nPatches = CountPatchesBetween(low, high);
    if (nPatches > 0) Chain(low, high, nPatches);
    Log_printf_("%s(low:%p high:%p) -> %u (#Patches:%u)\n", "PatchLineFitter::CheckGroupInterval", Address(&low),
                Address(&high), nPatches > 0, nPatches);
    return nPatches > 0;
}

void PatchLineFitter::CheckGroupIntervalForward(LineGroup* start) {
    const ResultScope scope("PatchLineFitter::CheckGroupIntervalForward", "(%p)", Address(start));
    for (LineGroup *low = start, *high = start; high != &lineGroups_.back();) {
        if (CheckGroupInterval(*low, *++high)) {
            low = high;
        } else {
            high->MarkNoise();
        }
    }
    Log_printf_("%s(%p) end\n", scope.Name(), Address(start));
}

void PatchLineFitter::CheckGroupIntervalBackward(LineGroup* start) {
    const ResultScope scope("PatchLineFitter::CheckGroupIntervalBackward", "(%p)", Address(start));
    for (LineGroup *low = start, *high = start; low != &lineGroups_.front();) {
        if (CheckGroupInterval(*--low, *high)) {
            high = low;
        } else {
            low->MarkNoise();
        }
    }
    Log_printf_("%s(%p) end\n", scope.Name(), Address(start));
}
