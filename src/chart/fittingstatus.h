// How well a chain of line groups fits, for the log.
#pragma once

#include <span>

#include "chart/linegroups.h"

struct FittingStatus {
    /// Running statistics of distances in pixels.
    struct Stat {
        double total = 0;
        double min = 0;
        double max = 0;
        int count = 0;

        void Add(double value);
        void Print(const char* title) const;
    };

    int nPatches = 0;
    int nFittedLines = 0;
    int nNoiseLines = 0;
    int nMissing = 0;  ///< Boundaries that the chain implies but that were not seen.
    Stat patchSizeStat;
    Stat patchIntervalStat;
    Stat gapSizeStat;

    void Print(const char* title) const;
};

/// Flags the lines at which the chain's patches start and end, and logs and returns the state of the fit.
FittingStatus AggregateResult(std::span<LineGroup> groups);
