#include "platform/process.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

namespace platform {
namespace {

constexpr size_t kBytesPerKibibyte = 1024;

/// The numeric lines of the kernel's report on this process, by their label ("VmRSS:").
std::map<std::string, size_t> ReadProcessStatus() {
    std::map<std::string, size_t> values;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        std::string label;
        size_t value = 0;
        if (std::istringstream(line) >> label >> value) values[label] = value;
    }
    return values;
}

}  // namespace

uint32_t ProcessId() { return static_cast<uint32_t>(getpid()); }

uint32_t ThreadId() { return static_cast<uint32_t>(gettid()); }

uint32_t LastSystemError() { return static_cast<uint32_t>(errno); }

void ClearLastSystemError() { errno = 0; }

std::string SystemErrorText(int errorNumber) { return std::generic_category().message(errorNumber); }

void WriteToDebugger(const std::string& text) {
    const bool isTraced = ReadProcessStatus()["TracerPid:"] != 0;
    if (isTraced) std::fputs(text.c_str(), stderr);
}

std::string TypeName(const std::type_info& type) {
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                           &std::free);
    return name ? name.get() : type.name();
}

void KeepLibraryLoaded(const void* symbol) {
    Dl_info library{};
    if (dladdr(symbol, &library) != 0) dlopen(library.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

std::optional<MemoryCounters> ReadMemoryCounters() {
    auto status = ReadProcessStatus();
    rusage usage{};
    if (status.empty() || getrusage(RUSAGE_SELF, &usage) != 0) return std::nullopt;
    return MemoryCounters{.peakWorkingSet = status["VmHWM:"] * kBytesPerKibibyte,
                          .workingSet = status["VmRSS:"] * kBytesPerKibibyte,
                          .peakVirtual = status["VmPeak:"] * kBytesPerKibibyte,
                          .virtualSize = status["VmSize:"] * kBytesPerKibibyte,
                          .privateData = status["VmData:"] * kBytesPerKibibyte,
                          .pageFaults = static_cast<uint32_t>(usage.ru_minflt + usage.ru_majflt)};
}

void ResetPeakWorkingSet() {
    constexpr int kResetPeak = 5;
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << kResetPeak;
}

std::optional<size_t> MaxWorkingSetSize() {
    rlimit limit{};
    if (getrlimit(RLIMIT_RSS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return limit.rlim_cur;
}

}  // namespace platform
