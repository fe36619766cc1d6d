/*
 * Prints the steps of the line-noise detection as text: the stray pixels of each column, the runs
 * of flagged columns, and the finished ranges. Each function returns at once while the log is
 * closed, so no table is worked out for nothing.
 */
#include "imaging/detectlinenoiselog.h"

#include <algorithm>
#include <numeric>

#include "diagnostics/log.h"

void DumpNoisePixelCountDistribution(const std::vector<int>& counts) {
    if (!Log_isOpen()) return;
    Log_puts_("\nNoisePixelCountDistribution:\n");
    for (unsigned x = 0; x < counts.size(); ++x) {
        if (counts[x] == 0) continue;
        Log_printf_("NoisePixelCount[%u] %d", x, counts[x]);
        if (x > 0) Log_printf_(" (%+d)", counts[x] - counts[x - 1]);
        // The size is tested first, so counts[x + 1] exists when it is read. A blank line sets off
        // each run of columns with stray pixels.
        const bool endsRun = x + 1 == counts.size() || counts[x + 1] == 0;
        Log_puts_(endsRun ? "\n\n" : "\n");
    }
}

void DumpNoiseLines(const std::vector<bool>& isNoisy) {
    if (!Log_isOpen()) return;
    Log_printf_("%s: Noise Pixels:\n", "DumpNoiseLines");
    std::vector<int> widths;
    auto runEnd = isNoisy.begin();
    // Each search starts where the last run ended. The flags 0, 1, 1, 0, 1 print as 1-2(2) and 4.
    for (auto run = runEnd; (run = std::find(runEnd, isNoisy.end(), true)) != isNoisy.end();) {
        runEnd = std::find(run, isNoisy.end(), false);
        const auto first = static_cast<int>(run - isNoisy.begin());
        const auto width = static_cast<int>(runEnd - run);
        if (width == 1) {
            Log_printf_(" %d", first);
        } else {
            Log_printf_(" %d-%d(%d)", first, first + width - 1, width);
        }
        widths.push_back(width);
    }
    Log_puts_("\n");
    // Minimum and maximum need at least one element, so an empty list prints 0 for both.
    Log_printf_("  CIS Noise[#Pixels:%u #Intervals:%u MinWidth:%u MaxWidth:%u]\n",
                std::reduce(widths.begin(), widths.end()), static_cast<unsigned>(widths.size()),
                widths.empty() ? 0 : std::ranges::min(widths), widths.empty() ? 0 : std::ranges::max(widths));
}

void DumpNoiseLineRanges(const NoiseLineRanges& ranges) {
    if (!Log_isOpen()) return;
    Log_printf_("NoiseLines(%u): []:NearestValidPixels {}:NoiseRange ():2ndTier\n",
                static_cast<unsigned>(ranges.size()));
    for (unsigned index = 0; const NoiseLineRange& range : ranges) {
        Log_printf_("[%u] [%d {%d (%d %d) %d} %d] width:%d", index++, range.validLeft, range.noiseFirst,
                    range.tierFirst, range.tierLast, range.noiseLast, range.validRight, range.Width());
        // A tier starts at least one column after noiseFirst, so it cannot start at column 0, and
        // > 0 tells a column that was found from kNoColumn.
        if (range.tierFirst > 0 && range.tierLast > 0) {
            Log_printf_(" 2ndTierWidth:%d", range.tierLast - range.tierFirst + 1);
        }
        Log_puts_("\n");
    }
}
