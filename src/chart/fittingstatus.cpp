/*
 * Flags the edges of a chain of line groups in place and sums up its fit for the log.
 * AggregateResult walks the groups once, in order, and remembers the last chained one, so that the
 * patch between two neighbours can be measured. Unchained groups add at most to the noise count.
 */
#include "chart/fittingstatus.h"

#include <algorithm>

#include "diagnostics/log.h"

namespace {

constexpr LineFlags kFitted = kLineLowEdge | kLineHighEdge | kLineBoundary;

// A group spans the gap between two patches: its first line ends the patch before, its last line
// starts the patch after. A lone line does both, so it gets all the flags.
void MarkEdges(LineGroup& group) {
    group.flags |= kFitted;
    group.First().flags |= kLineHighEdge;
    group.Last().flags |= group.lines.size() == 1 ? kFitted : kLineLowEdge;
}

/// Measures the one patch between two groups.
void AddPatch(FittingStatus& status, const LineGroup& low, const LineGroup& high) {
    status.patchSizeStat.Add(high.First().intercept - low.Last().intercept);
    status.patchIntervalStat.Add(high.Last().intercept - low.Last().intercept);
    // Lines at 100 and 104, then at 200 and 204, give a size of 96 and the intervals 100 and 100.
    // Between two lone lines the second interval would merely repeat the first.
    if (low.lines.size() > 1 || high.lines.size() > 1) {
        status.patchIntervalStat.Add(high.First().intercept - low.First().intercept);
    }
}

}  // namespace

void FittingStatus::Stat::Add(double value) {
    min = count == 0 ? value : std::min(min, value);
    max = count == 0 ? value : std::max(max, value);
    total += value;
    ++count;
}

void FittingStatus::Stat::Print(const char* title) const {
    Log_printf_("%s[N:%d", title, count);
    if (count > 0) Log_printf_(" Ave:%G Min:%G Max:%G Max-Min:%G Total:%G", total / count, min, max, max - min, total);
    Log_puts_("]\n");
}

void FittingStatus::Print(const char* title) const {
    Log_printf_("%s[#Patch:%u #Fit:%u #Noise:%u #Missing:%u]\n", title, nPatches, nFittedLines, nNoiseLines, nMissing);
    patchSizeStat.Print("patchSizeStat");
    patchIntervalStat.Print("patchIntervalStat");
    gapSizeStat.Print("gapSizeStat");
}

FittingStatus AggregateResult(std::span<LineGroup> groups) {
    PrintLineGroups(groups, "before AggregateResult");
    FittingStatus status;
    const LineGroup* previous = nullptr;
    for (LineGroup& group : groups) {
        if (group.IsNoise()) status.nNoiseLines += static_cast<int>(group.lines.size());
        if (!group.IsChained()) continue;
        MarkEdges(group);
        status.nPatches += group.nPatches;
        status.nMissing += std::max(group.nPatches - 1, 0);
        status.nFittedLines += group.lines.size() == 1 ? 1 : 2;
        if (group.lines.size() > 1) status.gapSizeStat.Add(group.Last().intercept - group.First().intercept);
        // With nPatches above 1 the previous group is followed by unseen boundaries, so the
        // distance would span several patches.
        if (previous != nullptr && previous->nPatches == 1) AddPatch(status, *previous, group);
        previous = &group;
    }
    status.Print("after AggregateResult");
    PrintLineGroups(groups, "after AggregateResult");
    return status;
}
