/*
 * Gathers neighbouring edge lines into groups and numbers both. JoinNeighbours decides for each
 * line whether it stays with the next, and CreateLineGroups cuts the sequence wherever it does
 * not. The groups are views of the caller's lines, so those must outlive them, and numbering or
 * MarkNoise changes the caller's own lines.
 */
#include "chart/linegroups.h"

#include <algorithm>
#include <string>

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"

namespace {

/// For each line, whether it shares its group with the next.
std::vector<bool> JoinNeighbours(std::span<const LineEquation> lines, double maxGapSize) {
    struct Pair {
        double distance;
        size_t low;
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i + 1 < lines.size(); ++i) pairs.push_back({CalcLineDistance(lines[i], lines[i + 1]), i});
    std::ranges::stable_sort(pairs, {}, &Pair::distance);
    Log_printf_("maxGapSize: %G\n", maxGapSize);

    std::vector<bool> joinsNext(lines.size());
    for (const Pair& pair : pairs) {
        // The pairs are sorted by distance, so the rest are too wide as well.
        if (pair.distance > maxGapSize) break;
        // Widens the pair to the outer lines of the two groups it would fuse. The last line's flag
        // is never set, which ends the upward search.
        size_t first = pair.low;
        size_t last = pair.low + 1;
        while (first > 0 && joinsNext[first - 1]) --first;
        while (joinsNext[last]) ++last;
        // The whole group must fit, not just the pair. Lines at 0, 6 and 10 with a limit of 8
        // first join 6 and 10; adding 0 would make 10, so it stays alone.
        joinsNext[pair.low] = CalcLineDistance(lines[first], lines[last]) <= maxGapSize;
    }
    return joinsNext;
}

std::string FlagLetters(LineFlags flags) {
    std::string letters;
    if ((flags & kLineHighEdge) != 0) letters += ']';
    if ((flags & kLineBoundary) != 0) letters += '|';
    if ((flags & kLineLowEdge) != 0) letters += '[';
    if ((flags & kLineNoise) != 0) letters += 'N';
    return letters;
}

}  // namespace

// Replaces the flags rather than adding to them, so the group is no longer chained and its lines
// lose their edge flags.
void LineGroup::MarkNoise() {
    flags = kLineNoise;
    for (LineEquation& line : lines) line.flags = kLineNoise;
}

std::vector<LineGroup> CreateLineGroups(std::span<LineEquation> lines, double maxGapSize) {
    const StepScope scope("PatchLineFitter::CreateLineGroups");
    std::vector<LineGroup> groups;
    if (lines.size() >= 2) {
        const std::vector<bool> joinsNext = JoinNeighbours(lines, maxGapSize);
        for (size_t first = 0, i = 0; i < lines.size(); ++i) {
            lines[i].lineId_ = static_cast<uint16_t>(i);
            // The group is not stored yet, so the current count is the index it will get.
            lines[i].groupId_ = static_cast<uint16_t>(groups.size());
            if (joinsNext[i]) continue;
            groups.push_back({lines.subspan(first, i + 1 - first)});
            first = i + 1;
        }
    }
    PrintLineGroups(groups, "after CreateLineGroups");
    return groups;
}

void PrintLineGroups(std::span<const LineGroup> groups, const char* title) {
    if (!Log_isOpen()) return;
    Log_printf_("LineGroups (%s):\n", title);
    for (size_t i = 0; i < groups.size(); ++i) {
        const LineGroup& group = groups[i];
        Log_printf_("[%zu] ID:%u %p %p %p #P:%u #L:%zu %s", i, group.First().groupId_, static_cast<const void*>(&group),
                    static_cast<void*>(&group.First()), static_cast<void*>(&group.Last()), group.nPatches,
                    group.lines.size(), group.flags == 0 ? "-" : FlagLetters(group.flags).c_str());
        for (const LineEquation& line : group.lines)
            Log_printf_(" %u:%s", line.lineId_, FlagLetters(line.flags).c_str());
        Log_puts_("\n");
    }
}
