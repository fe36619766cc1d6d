/*
 * Keeps one log file for the process, shared by nested opens. The first SDKLOG_open_ creates it in
 * a new directory under a debug folder; further opens only raise gOpenCount, and the SDKLOG_close_
 * that brings the count to zero closes the file. Text reaches the file through SDKLOG_printf,
 * which takes the same mutex as opening and closing, so the file cannot be closed in the middle of
 * a write.
 */
#include "diagnostics/sdklog.h"

#include <array>
#include <atomic>
#include <mutex>

#include "diagnostics/debugdirectory.h"
#include "diagnostics/errnonote.h"
#include "diagnostics/format.h"
#include "diagnostics/log.h"
#include "platform/clock.h"
#include "platform/process.h"

std::FILE* gSDKLog = nullptr;

namespace {

constexpr std::array kDebugFolders = {"./DebugImage", "./DebugSDK"};
constexpr std::chrono::milliseconds kNameRetryPause{500};

// Tools that read the log expect the platform versions in its header.
constexpr unsigned kNtddiVersion = 0x06020000;
constexpr unsigned kWinntVersion = 0x0602;
constexpr unsigned kIeVersion = 0x0A00;

// Recursive because EnterOrStartLog and SDKLOG_close_ call SDKLOG_printf, which locks it again,
// while they hold it.
std::recursive_mutex gMutex;  // guards gSDKLog, gOpenCount and gErrnoNote
int gOpenCount = 0;
ErrnoNote gErrnoNote;
// Lets SDKLOG_isOpen answer without the lock. The answer may be outdated at once, so SDKLOG_printf
// tests gSDKLog again under the lock.
std::atomic<bool> gIsOpen = false;
std::atomic<unsigned> gAssertionCount = 0;

// The caller holds gMutex and changes gOpenCount only afterwards, since the line shows the count
// before the operation.
void LogNesting(const char* operation, SourceLocation where) {
    SDKLOG_printf("%s %u: %s (OpenCount(before):%d ThreadID:%u)\n", where.file, where.line, operation, gOpenCount,
                  platform::ThreadId());
}

/// The name holds the time in seconds, so a name that is taken is free again after a short wait.
platform::File CreateLogFile() {
    for (;;) {
        platform::File file = FOpenDebugFile(FormatLocalTime("$SDKLog_%Y%m%d_%H%M%S.txt"));
        // Only a name that is already taken is worth another try; any other error goes back to the
        // caller as an empty file.
        if (file || errno != EEXIST) return file;
        platform::SleepFor(kNameRetryPause);
    }
}

platform::File CreateLogInFirstDebugFolder() {
    const std::string time = FormatLocalTime("%Y%m%d_%H%M%S");
    for (const char* folder : kDebugFolders) {
        if (!IsUsableDebugFolder(folder)) continue;
        const std::string directory = Format("%s/%s", folder, time.c_str());
        if (!platform::MakePrivateDirectory(directory)) continue;
        // Set before the file is created, because the name that CreateLogFile passes on has no
        // directory.
        SetDebugDirectory(directory + "/");
        if (platform::File file = CreateLogFile()) return file;
    }
    // No folder worked, so the directory left by a failed attempt is cleared again.
    SetDebugDirectory({});
    return nullptr;
}

/// True when this call started a new log.
bool EnterOrStartLog(SourceLocation where) {
    const std::scoped_lock lock(gMutex);
    if (gSDKLog != nullptr) {
        LogNesting("SDKLOG_open_", where);
        ++gOpenCount;
        return false;
    }
    // Ownership passes from the File to the plain pointer; from here on only the fclose in
    // SDKLOG_close_ ends it.
    gSDKLog = CreateLogInFirstDebugFolder().release();
    if (gSDKLog == nullptr) return false;

    // Must come before the header lines, because SDKLOG_printf drops its text while this is false.
    gIsOpen = true;
    gAssertionCount = 0;
    SDKLOG_printDate();
    SDKLOG_printf(" Log opened.\n");
    // The count is still 0 here, so a new log shows OpenCount(before):0.
    LogNesting("SDKLOG_open_", where);
    gOpenCount = 1;
    SDKLOG_printf("NTDDI_VERSION: 0x%04X\n", kNtddiVersion);
    SDKLOG_printf("_WIN32_WINNT: 0x%04X\n", kWinntVersion);
    SDKLOG_printf("_WIN32_IE: 0x%04X\n\n", kIeVersion);
    return true;
}

}  // namespace

bool SDKLOG_isOpen() { return gIsOpen; }

bool SDKLOG_open_(const std::function<void()>& describeSystem, SourceLocation where) {
    const ErrnoKeeper errnoKeeper;
    // False means either that the log was already open or that none could be created;
    // SDKLOG_isOpen tells the two apart.
    if (!EnterOrStartLog(where)) return SDKLOG_isOpen();
    // Outside the lock: describing the system talks to the instrument, whose receive thread logs too.
    if (describeSystem) describeSystem();
    SDKLOG_memoryInfo("SDKLOG_open");
    return true;
}

void SDKLOG_close_(SourceLocation where) {
    const std::scoped_lock lock(gMutex);
    if (gSDKLog == nullptr) return;
    LogNesting("SDKLOG_close_", where);
    // After two opens the count is 2: the first close leaves 1 and returns here, the second
    // reaches 0 and goes on.
    if (--gOpenCount > 0) return;

    // Done while this log still accepts lines, before its own closing line.
    Log_close_(LogClose::Force, where);
    SDKLOG_printDate();
    SDKLOG_printf(" Log closed. (AssertFailCount:%u)\n", gAssertionCount.load());
    // Cleared before the file is closed, so that new writers turn back without waiting for the
    // lock.
    gIsOpen = false;
    std::fclose(std::exchange(gSDKLog, nullptr));
}

int SDKLOG_printf(const char* format, ...) {
    if (!SDKLOG_isOpen() || format == nullptr) return 0;
    const ErrnoKeeper errnoKeeper;
    const std::scoped_lock lock(gMutex);
    // The last close may have run while this thread waited for the lock.
    if (gSDKLog == nullptr) return 0;

    std::fputs(gErrnoNote.Update(errnoKeeper.Value()).c_str(), gSDKLog);
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vfprintf(gSDKLog, format, arguments);
    va_end(arguments);
    // Hands each write to the system at once, so the lines survive a crash of the process.
    std::fflush(gSDKLog);
    return length;
}

void SDKLOG_printDate() {
    if (SDKLOG_isOpen()) SDKLOG_printf("%s", TimeStamp().c_str());
}

void SDKLOG_memoryInfo(const char* label, SourceLocation where) {
    if (!SDKLOG_isOpen()) return;
    const std::string suffix = label != nullptr ? Format(" (%s)", label) : "";
    SDKLOG_printf("\n%s %u: Process Memory Info%s\n", where.file, where.line, suffix.c_str());
}

void SDKLOG_assertionFailed(const char* condition, SourceLocation where) {
    // The count rises even while the log is closed, because the argument is evaluated before the
    // call; a new log starts again from 0.
    SDKLOG_printf("%s %d: Assertion failed (count:%u): %s\n", where.file, static_cast<int>(where.line),
                  ++gAssertionCount, condition);
}
