/*
 * Matches the markers on the left of an iSis chart with those on the right by their y on the
 * sheet. MakePairPosMarker first settles one interval for both columns, because PairByRow derives
 * from it how far apart the two markers of a row may lie. It then goes through the column with
 * fewer markers and looks for a partner in the other; a marker without one is left out of the
 * pairs.
 */
#include "chart/isis/isispositioningmarker.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/logscope.h"

namespace {

using Markers = std::vector<iSisPositioningMarker>;

// The side with more votes wins outright, its interval unmixed with the other's. On a tie, 100 and
// 104 with 5 votes each become 102 with 10 votes.
MarkerSpacing CombineSpacings(const MarkerSpacing& left, const MarkerSpacing& right) {
    if (left.vote != right.vote) return left.vote > right.vote ? left : right;
    return {(left.interval + right.interval) * 0.5, left.vote + right.vote};
}

std::vector<MarkerPair> PairByRow(const Markers& masters, const Markers& slaves, double interval) {
    constexpr double kMaxOffsetRatio = 0.2;
    std::vector<MarkerPair> pairs;
    for (const iSisPositioningMarker& master : masters) {
        // Takes the first marker from the top that is near enough, not the nearest. At an interval
        // of 100 the two must differ by less than 20; at 0 nothing matches, not even equal
        // positions.
        const auto slave = std::ranges::find_if(slaves, [&](const iSisPositioningMarker& marker) {
            return std::abs(master.y - marker.y) < kMaxOffsetRatio * interval;
        });
        if (slave == slaves.end()) continue;
        pairs.push_back({master, *slave});
        Log_printf_("MarkerPair[Y1:%G Y2:%G Y2-Y1:%G]\n", master.y, slave->y, slave->y - master.y);
    }
    return pairs;
}

void PrintMarker(const char* prefix, const iSisPositioningMarker& marker, const char* suffix) {
    Log_printf_("%sX:%G Y:%G W:%d H:%d%s", prefix, marker.x, marker.y, marker.width, marker.height, suffix);
}

void PrintPairs(const std::vector<MarkerPair>& pairs) {
    Log_printf_("Pairs[%zu]:\n", pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        Log_printf_("[%zu]", i);
        PrintMarker(" Master[", pairs[i].master, "]");
        PrintMarker(" Slave[", pairs[i].slave, "]\n");
    }
}

}  // namespace

// The limits themselves still fit: a usual size of 50 admits 40 to 60.
bool iSisPositioningMarker::HasAboutSize(double usualWidth, double usualHeight) const {
    const auto isAbout = [](double size, double usual) {
        return (1 - kMarkerTolerance) * usual <= size && size <= (1 + kMarkerTolerance) * usual;
    };
    return isAbout(width, usualWidth) && isAbout(height, usualHeight);
}

void iSisPositioningMarkerList::Print(const char* title) const {
    Log_printf_("%s(N:%zu Interval:%G Vote:%u)\n", title, markers.size(), spacing.interval, spacing.vote);
    for (size_t i = 0; i < markers.size(); ++i) {
        Log_printf_("[%zu] ", i);
        PrintMarker("", markers[i], "\n");
    }
    Log_puts_("\n");
}

MarkerPairing MakePairPosMarker(const iSisMarkerColumns& columns) {
    const ResultScope scope("MakePairPosMarker");
    const auto& [left, right] = columns;
    left.Print("leftList");
    right.Print("rightList");

    MarkerSpacing spacing = CombineSpacings(left.spacing, right.spacing);
    Log_printf_("MarkerInterval:%G Vote:%u\n", spacing.interval, spacing.vote);

    // Masters never outnumber slaves, so a non-empty `masters` guarantees that `slaves.front()`
    // exists below.
    const bool isLeftMaster = left.markers.size() <= right.markers.size();
    const Markers& masters = isLeftMaster ? left.markers : right.markers;
    const Markers& slaves = isLeftMaster ? right.markers : left.markers;
    // Without an interval PairByRow would find no pair, so the marker height stands in: 40 and 44
    // give 42, which lets partners differ by less than 8.4 pixels. The vote stays as combined.
    if (spacing.interval == 0 && !masters.empty()) {
        spacing.interval = (masters.front().height + slaves.front().height) * 0.5;
    }
    MarkerPairing pairing{PairByRow(masters, slaves, spacing.interval), spacing};

    PrintPairs(pairing.pairs);
    Log_printf_("%s -> %s (posMarkerPairList.size:%zu meanInterval:%G Vote:%u)\n", scope.Name(),
                GetAlgoResultName(pairing.Result()), pairing.pairs.size(), spacing.interval, spacing.vote);
    return pairing;
}
