// The levels at which a deviation of the recognised layout becomes a warning or an error.
#pragma once

#include <limits>

#include "diagnostics/confidenceflags.h"
#include "geometry/patchlist.h"

/// In percent, except for the density correlation, which is a coefficient.
struct ConfidenceLevel {
    float warning = 0;
    float error = 0;
};

/// The smallest and the largest deviation met by one check, in percent.
struct DeviationRange {
    float smallest = 0;
    float largest = 0;

    /// A range that the first deviation replaces.
    static constexpr DeviationRange Empty() {
        return {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    }

    void Include(float deviation);
};

/// One value for each check of the confidence evaluation.
template <typename Value>
struct PerConfidenceCheck {
    Value patchWidthDeviationLevel;
    Value patchHeightDeviationLevel;
    Value patchWidthMismatchLevel;
    Value patchHeightMismatchLevel;
    Value areaSizeMismatchLevel;
    Value patchDensityCorrelationLevel;
};

using EvaluateConfidenceParameters = PerConfidenceCheck<ConfidenceLevel>;
using ConfidenceExtremes = PerConfidenceCheck<DeviationRange>;

constexpr EvaluateConfidenceParameters kDefaultConfidenceLevels = {{25, 50}, {25, 50}, {25, 50},
                                                                   {25, 50}, {25, 50}, {0.3F, 0.5F}};

/// Log what goes into an evaluation and what comes out of it, without the pairs that are all zero.
void PrintConfidenceParameters(const EvaluateConfidenceParameters& levels);
void PrintConfidenceParameters(const ConfidenceExtremes& extremes);

namespace VQ {

/// Adds `errorFlag` or `warningFlag` to `flags` when the extremes of `interval` lie too far from its average, and
/// widens `extremes` by both deviations.
void CheckIntervalDeviation(ConfidenceFlags& flags, DeviationRange& extremes, const ConfidenceLevel& tolerance,
                            const Interval& interval, ConfidenceFlags warningFlag, ConfidenceFlags errorFlag);

}  // namespace VQ
