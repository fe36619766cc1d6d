/*
 * Orders the bars that compete for one chart and logs them before and after. Ranking works in
 * place on candidates whose bar, tone, distance, markers and pairing are already filled in, as the
 * comparison reads them all.
 */
#include "chart/isis/isisbarcandidate.h"

#include <algorithm>
#include <cstdlib>

#include "diagnostics/log.h"

namespace {

// Whether `a` goes before `b`. A later criterion counts only if the earlier ones tie: tones 10 and
// 18 tie and the distance decides, while 10 and 26 differ enough. Likewise widths of 1000 and 1040
// tie, but 1060 beats 1000.
bool CompareiSisBarCandidates(const iSisBarCandidate& a, const iSisBarCandidate& b) {
    constexpr int kMinToneDifference = 10;
    constexpr double kMinLengthRatio = 1.05;
    if (std::abs(a.tone - b.tone) >= kMinToneDifference) return a.tone < b.tone;
    if (a.dist2Edge != b.dist2Edge) return a.dist2Edge < b.dist2Edge;
    if (a.bar.width > kMinLengthRatio * b.bar.width) return true;
    if (b.bar.width > kMinLengthRatio * a.bar.width) return false;
    if (a.pairing.pairs.size() != b.pairing.pairs.size()) return a.pairing.pairs.size() > b.pairing.pairs.size();
    return a.pairing.spacing.vote > b.pairing.spacing.vote;
}

void PrintCandidates(const std::vector<iSisBarCandidate>& candidates, const char* title) {
    Log_printf_("\niSisCandidates[%zu] (%s):\n", candidates.size(), title);
    for (size_t i = 0; i < candidates.size(); ++i) {
        Log_printf_("[%zu] ", i);
        candidates[i].Print();
    }
    if (!candidates.empty()) Log_puts_("\n");
}

}  // namespace

void iSisBarCandidate::Print() const {
    Log_printf_("Label:%u Tone:%d Dir:%d Pos:%d Dist2Edge:%d W:%d H:%d ", label, tone, bar.Direction(),
                static_cast<int>(bar.position), dist2Edge, bar.width, bar.height);
    PrintQuad(bar.quad, "Rect", "");
    Log_printf_(" #Markers[Left:%zu Right:%zu Pair:%zu] Interval:%G Vote:%u\n", search.columns.left.markers.size(),
                search.columns.right.markers.size(), pairing.pairs.size(), pairing.spacing.interval,
                pairing.spacing.vote);
}

void RankiSisBarCandidates(std::vector<iSisBarCandidate>& candidates) {
    PrintCandidates(candidates, "unsorted");
    // The tolerances make the comparison intransitive, which the standard sorts must not be given. Insertion is safe.
    for (size_t next = 1; next < candidates.size(); ++next) {
        // Each candidate moves forward past its direct neighbours until it meets one it does not
        // beat. Ties thus keep their order, and the front one need not beat every other.
        for (size_t i = next; i > 0 && CompareiSisBarCandidates(candidates[i], candidates[i - 1]); --i) {
            std::swap(candidates[i], candidates[i - 1]);
        }
    }
    PrintCandidates(candidates, "sorted");
}
