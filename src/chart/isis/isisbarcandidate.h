// In matrix mode a sheet holds one iSis chart, so all that look like a bar compete for it.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/isis/isisbar.h"
#include "chart/isis/isismarkersearch.h"

struct iSisBarCandidate {
    iSisBar bar;
    uint16_t label = 0;  ///< The index of its labelled area.
    int tone = 0;
    int dist2Edge = 0;  ///< To the paper's edge on the bar's side, in pixels.
    MarkerSearch search;
    MarkerPairing pairing;

    /// Writes it to the log.
    void Print() const;
};

/// The likeliest first: the darker, then the nearer to the paper's edge, the longer, and that with the better markers.
void RankiSisBarCandidates(std::vector<iSisBarCandidate>& candidates);
