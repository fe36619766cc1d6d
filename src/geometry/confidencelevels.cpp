/*
 * Measures how far an interval's extremes lie from its average, turns that into warning or error
 * flags, and logs the levels and results. CheckIntervalDeviation adds to the flags and extremes it
 * is given, so one set can collect the results of several calls. Both PrintConfidenceParameters
 * overloads share PrintPairs.
 */
#include "geometry/confidencelevels.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/log.h"

namespace {

template <typename Pair>
void PrintPairs(const PerConfidenceCheck<Pair>& pairs, const char* direction) {
    if (!Log_isOpen()) return;
    const auto print = [](const char* name, const Pair& pair) {
        // Unpacks by position, so it serves both ConfidenceLevel and DeviationRange; a Pair must
        // have exactly two members.
        const auto [first, second] = pair;
        if (first != 0 || second != 0) Log_printf_("  %s: %+G%% %+G%%\n", name, first, second);
    };
    Log_printf_("EvaluateConfidenceParameters(%s):\n", direction);
    print("patchWidthDeviationLevel", pairs.patchWidthDeviationLevel);
    print("patchHeightDeviationLevel", pairs.patchHeightDeviationLevel);
    print("patchWidthMismatchLevel", pairs.patchWidthMismatchLevel);
    print("patchHeightMismatchLevel", pairs.patchHeightMismatchLevel);
    print("areaSizeMismatchLevel", pairs.areaSizeMismatchLevel);
    print("patchDensityCorrelationLevel", pairs.patchDensityCorrelationLevel);
}

}  // namespace

void DeviationRange::Include(float deviation) {
    // From Empty() the first deviation sets both ends. From the default 0 and 0 the range keeps
    // containing zero.
    smallest = std::min(smallest, deviation);
    largest = std::max(largest, deviation);
}

void PrintConfidenceParameters(const EvaluateConfidenceParameters& levels) { PrintPairs(levels, "in"); }

void PrintConfidenceParameters(const ConfidenceExtremes& extremes) { PrintPairs(extremes, "out"); }

void VQ::CheckIntervalDeviation(ConfidenceFlags& flags, DeviationRange& extremes, const ConfidenceLevel& tolerance,
                                const Interval& interval, ConfidenceFlags warningFlag, ConfidenceFlags errorFlag) {
    Log_printf_("%s(flags:0x%X tolerance[%G %G] interval[ave:%G min:%G max:%G WFlag:0x%X EFlag:0x%X)\n",
                "VQ::CheckIntervalDeviation", flags, tolerance.warning, tolerance.error, interval.average,
                interval.minimum, interval.maximum, warningFlag, errorFlag);

    // This range covers the present call alone, while extremes keeps what earlier calls put into
    // it.
    DeviationRange range = DeviationRange::Empty();
    float largestMagnitude = 0;
    unsigned index = 0;
    for (const float value : {interval.minimum, interval.maximum}) {
        // An average of 40 with extremes 30 and 50 gives -25% and +25%, so the largest magnitude
        // is 25.
        const float deviation = (value / interval.average - 1) * 100;
        Log_printf_("  deviation[dim:%u]: %+G%%\n", index++, deviation);
        range.Include(deviation);
        extremes.Include(deviation);
        largestMagnitude = std::max(largestMagnitude, std::abs(deviation));
    }
    Log_printf_("  Deviation[min:%G%% max:%+G%% maxAbs:%G%%]\n", range.smallest, range.largest, largestMagnitude);

    // Reaching a level is enough, and the error is tested first so that only one flag is added.
    // With levels 25 and 50, a magnitude of 25 warns and 50 is an error.
    if (largestMagnitude >= tolerance.error) {
        flags |= errorFlag;
    } else if (largestMagnitude >= tolerance.warning) {
        flags |= warningFlag;
    }
    Log_printf_("  ConfidenceFlags: 0x%08X\n", flags);
    Log_confidenceFlags_(flags);
}
