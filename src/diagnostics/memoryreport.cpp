/*
 * Logs the process's memory counters together with how far each has moved since the last report.
 * Log_memoryInfo_ writes the heading and reads the counters; LogCounters then swaps them for the
 * stored set and prints both through Log_memsize_. The stored set is shared by the whole process,
 * so a report from one thread is the base for the next report from another.
 */
#include "diagnostics/memoryreport.h"

#include <mutex>
#include <optional>
#include <utility>

#include "diagnostics/errnonote.h"
#include "diagnostics/log.h"
#include "platform/process.h"

namespace {

using platform::MemoryCounters;

// Fetching the old set and storing the new one happen under one lock, so two simultaneous reports
// cannot both compare with the same predecessor.
std::optional<MemoryCounters> ExchangePreviousCounters(const MemoryCounters& counters) {
    static std::mutex mutex;  // guards previous
    static std::optional<MemoryCounters> previous;
    const std::scoped_lock lock(mutex);
    return std::exchange(previous, counters);
}

// A previous value of 0 means that there is nothing to compare with, and no change is printed. A
// value of 0x3000 after 0x1000 gives "(+0x2000(8192))".
void Log_memsize_(const char* name, size_t value, size_t previous) {
    Log_printf_("  %s: 0x%zX(%zu) bytes", name, value, value);
    if (previous != 0 && value == previous) {
        Log_puts_(" (unchanged)");
    } else if (previous != 0) {
        // The sizes are unsigned, so the smaller is taken from the larger and the sign is printed
        // separately.
        const size_t change = value > previous ? value - previous : previous - value;
        Log_printf_(" (%c0x%zX(%zu))", value > previous ? '+' : '-', change, change);
    }
    Log_puts_("\n");
}

void LogCounters(const MemoryCounters& now) {
    const std::optional<MemoryCounters> previous = ExchangePreviousCounters(now);
    // The limit appears in the first report only, when no earlier counters are stored.
    if (const auto limit = platform::MaxWorkingSetSize(); limit && !previous)
        Log_memsize_("MaxWorkingSetSize", *limit, 0);

    const MemoryCounters before = previous.value_or(MemoryCounters{});
    Log_memsize_("PeakWorkingSetSize", now.peakWorkingSet, before.peakWorkingSet);
    Log_memsize_("WorkingSetSize", now.workingSet, before.workingSet);
    Log_memsize_("PeakPagefileUsage", now.peakVirtual, before.peakVirtual);
    Log_memsize_("PagefileUsage", now.virtualSize, before.virtualSize);
    Log_memsize_("PrivateUsage", now.privateData, before.privateData);
    Log_printf_("  PageFaultCount: 0x%X(%u)\n", now.pageFaults, now.pageFaults);
}

}  // namespace

void Log_memoryInfo_(const char* note, SourceLocation where) {
    if (!Log_isOpen()) return;
    const ErrnoKeeper errnoKeeper;
    Log_puts_("\n");
    Log_timestamp_();
    Log_printf_("\n%s %u: Process Memory Info", where.file, where.line);
    if (note != nullptr) Log_printf_(" (%s)", note);
    Log_puts_(":\n");
    // Without counters the heading stands alone, and the stored set stays the base for the next
    // report.
    if (const auto counters = platform::ReadMemoryCounters()) LogCounters(*counters);
    Log_puts_("\n");
}
