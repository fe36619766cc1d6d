// What the operating system knows about this process and the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <typeinfo>

namespace platform {

uint32_t ProcessId();
uint32_t ThreadId();

/// The calling thread's last system error: on POSIX, errno.
uint32_t LastSystemError();
void ClearLastSystemError();
std::string SystemErrorText(int errorNumber);

/// Shows `text` to a developer who runs the process under a debugger; without one it goes nowhere.
void WriteToDebugger(const std::string& text);

/// The name of a type as the source spells it.
std::string TypeName(const std::type_info& type);

/// The shared library that holds `symbol` stays in memory until the process ends, whoever unloads it.
void KeepLibraryLoaded(const void* symbol);

std::tm LocalTime(std::time_t time);

/// Sizes in bytes.
struct MemoryCounters {
    size_t peakWorkingSet = 0;
    size_t workingSet = 0;
    size_t peakVirtual = 0;
    size_t virtualSize = 0;
    size_t privateData = 0;
    uint32_t pageFaults = 0;
};

std::optional<MemoryCounters> ReadMemoryCounters();

/// Hands freed memory back to the system and lets the peak working set start anew from what is left.
void ResetPeakWorkingSet();

/// The limit on resident memory in bytes, when the process has one.
std::optional<size_t> MaxWorkingSetSize();

}  // namespace platform
