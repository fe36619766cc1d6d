/*
 * Runs one log per process, which callers may open in nested levels. Writers first test an atomic
 * flag, then create a LockedLog, which holds the mutex and gives access to the shared LogState.
 * The first Log_open_ runs StartLog and the last Log_close_ runs EndLog; in between only the level
 * count changes. Text dumps and the timing table go to files of their own and leave a line in the
 * log.
 */
#include "diagnostics/log.h"

#include <omp.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <opencv2/core/version.hpp>
#include <optional>

#include "diagnostics/debugdirectory.h"
#include "diagnostics/errnonote.h"
#include "diagnostics/memoryreport.h"
#include "diagnostics/nodestructor.h"
#include "diagnostics/stopwatch.h"
#include "platform/process.h"

namespace {

constexpr double kFlushIntervalSeconds = 1.0;
constexpr unsigned kRuleLength = 79;
// Two decimal digits for each part after the major one: parts 1, 2 and 3 give 1,020,300.
constexpr unsigned kOpenCvVersionNumber =
    CV_VERSION_MAJOR * 1'000'000 + CV_VERSION_MINOR * 10'000 + CV_VERSION_REVISION * 100;

// The mutex is recursive because functions that hold it call others that lock it again, as
// Log_close_ calls Log_printf_.
struct LogState {
    std::recursive_mutex mutex;  // guards all members
    std::ofstream stream;
    int openCount = 0;
    Stopwatch sinceOpen;
    double lastFlushSeconds = 0;
    double saveImageSeconds = 0;
    ErrnoNote errnoNote;
    // Not reset when the log is opened again, so "start+" counts from the first time stamp of the
    // process, whereas `sinceOpen` restarts.
    std::optional<std::time_t> firstTimeStamp;
    std::time_t previousTimeStamp = 0;
};

std::atomic<bool> gIsOpen = false;
std::atomic<unsigned> gAssertionCount = 0;
// Runs on across reopenings, so a later log does not reuse the numbers of an earlier one.
std::atomic<unsigned> gFileNumber = 0;

/// Sole access to the log's state for one scope.
class LockedLog {
public:
    LogState* operator->() const { return &State(); }
    int CallersErrno() const { return errnoKeeper_.Value(); }

    // Tests the flag again under the lock, since another thread may have closed the log after the
    // caller's own test. No timer flushes: after a flush at 5.2 s, a write at 5.9 s stays buffered
    // and one at 6.3 s flushes both.
    void Write(const std::string& text) const {
        if (!Log_isOpen()) return;
        State().stream << text;
        if (State().sinceOpen.Seconds() - State().lastFlushSeconds >= kFlushIntervalSeconds) Flush();
    }

    void Flush() const {
        State().stream.flush();
        State().lastFlushSeconds = State().sinceOpen.Seconds();
    }

private:
    static LogState& State() {
        static NoDestructor<LogState> state;
        return state.value;
    }

    // Must be declared before the lock: it then saves errno before the mutex is taken and restores
    // it after the mutex is released.
    ErrnoKeeper errnoKeeper_;
    std::scoped_lock<std::recursive_mutex> lock_{State().mutex};
};

void WriteRule() {
    Log_putchars_('-', kRuleLength);
    Log_puts_("\n");
}

// Goes through DBG_SAVE_TEXT, so each row of the table also leaves a time-stamped line in the log.
void AppendToTimingTable(const std::string& line) {
    DBG_SAVE_TEXT(line, "$Time", {.extension = ".csv", .newline = true});
}

void LogEntering(int openCount, SourceLocation where) {
    Log_printf_("%s %u: %s (OpenCount(before):%d ThreadID:%s)\n", where.file, where.line, "Log_open_", openCount,
                std::to_string(platform::ThreadId()).c_str());
}

// Needs the flag already set, as Write drops everything while the log is closed.
void StartLog(const LockedLog& log, SourceLocation where) {
    WriteRule();
    Log_timestamp_();
    Log_puts_(" Log started.\n");
    LogEntering(log->openCount, where);
    log->openCount = 1;
    log->saveImageSeconds = 0;
    log->sinceOpen = {};
    gAssertionCount = 0;
    Log_printf_("OpenCV %s (%u)\n", CV_VERSION, kOpenCvVersionNumber);
    Log_printf_("OMP: Max #Threads: %u\n", static_cast<unsigned>(omp_get_max_threads()));
    // Also moves `lastFlushSeconds` onto the restarted clock. A value of 50 left from an earlier
    // session would otherwise hold back the timed flush until second 51.
    log.Flush();
    // Column heads and a zero row in one text. The table is appended to, so the heads recur at
    // each opening.
    AppendToTimingTable("Time(s),Time(w/o SaveImage),Function,Event\n0,0,Log_open," + TimeStamp());
    Log_memoryInfo_();
}

// The elapsed time is taken first, so that the closing lines do not count. The flag falls only
// after the last line, which would be dropped otherwise.
void EndLog(const LockedLog& log) {
    const double elapsed = log->sinceOpen.Seconds();
    Log_timeCsv_("Log_close", TimeStamp().c_str());
    Log_printf_("TotalSaveImageTime: %G sec.\n", log->saveImageSeconds);
    Log_printf_("Elapsed Time: %G sec.\n", elapsed);
    Log_printf_("Elapsed Time (w/o SaveImageTime): %G sec.\n", elapsed - log->saveImageSeconds);
    Log_timestamp_();
    Log_printf_(" Log closed. (AssertFailCount:%u)\n", Log_assertionCount());
    WriteRule();
    gIsOpen = false;
    log->stream.close();
}

}  // namespace

// Relaxed order is enough, because the flag only saves work; the mutex orders the access to the
// stream.
bool Log_isOpen() { return gIsOpen.load(std::memory_order_relaxed); }

void Log_open_(SourceLocation where) {
    const LockedLog log;
    if (Log_isOpen()) {
        LogEntering(log->openCount++, where);
        return;
    }
    const std::string directory = DebugDirectory();
    // The level count stays untouched, and Log_close_ returns at once while the log is closed.
    if (directory.empty()) return;
    // Append mode: a log opened again within the same second continues the same file.
    log->stream = OpenDebugStream(directory + FormatLocalTime("$Log_%Y%m%d_%H%M%S.txt"), std::ios::app);
    gIsOpen = log->stream.is_open();
    if (Log_isOpen()) StartLog(log, where);
}

void Log_close_(LogClose how, SourceLocation where) {
    const LockedLog log;
    if (!Log_isOpen()) return;
    const bool force = how == LogClose::Force;
    Log_printf_("%s %u:\n%s(force:%s) (OpenCount(before):%u ThreadID:%s)\n", where.file, where.line, "Log_close_",
                TrueOrFalse(force), static_cast<unsigned>(log->openCount),
                std::to_string(platform::ThreadId()).c_str());
    Log_memoryInfo_();
    // From level 3, a normal close leads to 2 and leaves the log open, while a forced one leads to
    // 0 and ends it. The closes still due from the outer levels then do nothing.
    log->openCount = force ? 0 : log->openCount - 1;
    if (log->openCount == 0) EndLog(log);
}

int Log_printf_(const char* format, ...) {
    if (!Log_isOpen()) return 0;
    // Taken before formatting, which might change errno. Note and text go out in one Write, and
    // the returned length leaves out the note.
    const LockedLog log;
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatV(format, arguments);
    va_end(arguments);
    log.Write(log->errnoNote.Update(log.CallersErrno()) + text);
    return static_cast<int>(text.size());
}

void Log_puts_(const char* text) {
    if (Log_isOpen() && text != nullptr) LockedLog().Write(text);
}

void Log_putchars_(char character, unsigned count) {
    if (Log_isOpen()) LockedLog().Write(std::string(count, character));
}

void Log_iostate_(std::ios::iostate state) {
    if (!Log_isOpen()) return;
    std::string names;
    for (const auto& [bit, name] : {std::pair{std::ios::eofbit, "eofbit"}, std::pair{std::ios::failbit, "failbit"},
                                    std::pair{std::ios::badbit, "badbit"}}) {
        if ((state & bit) != 0) names.append(names.empty() ? "" : "+").append(name);
    }
    // goodbit is 0 and cannot be tested as a bit, so it stands for the empty set. Two bits give,
    // for example, "failbit+badbit".
    Log_puts_(names.empty() ? "goodbit" : names.c_str());
}

void Log_flush_() {
    if (Log_isOpen()) LockedLog().Flush();
}

void Log_timestamp_() {
    if (!Log_isOpen()) return;
    const LockedLog log;
    const std::time_t now = std::time(nullptr);
    log.Write(TimeStamp(now));
    if (log->firstTimeStamp) {
        log.Write(Format(" (start+%ld prev+%ld)", now - *log->firstTimeStamp, now - log->previousTimeStamp));
    } else {
        log->firstTimeStamp = now;
    }
    log->previousTimeStamp = now;
}

void Log_elapsed_() {
    if (!Log_isOpen()) return;
    const LockedLog log;
    Log_timestamp_();
    Log_printf_(" Elapsed:%G sec.\n", log->sinceOpen.Seconds());
}

void Log_checkpoint_(SourceLocation where) {
    Log_printf_("%s %d:", where.file, static_cast<int>(where.line));
    Log_elapsed_();
}

void Log_timeCsv_(const char* operation, const char* event) {
    if (!Log_isOpen()) return;
    const LockedLog log;
    const double elapsed = log->sinceOpen.Seconds();
    // With 12.5 s elapsed and 2 s spent on images, the row starts "12.5,10.5".
    AppendToTimingTable(Format("%g,%g,%s,%s", elapsed, elapsed - log->saveImageSeconds, operation, event));
}

void DBG_SAVE_TEXT(const std::string& text, const std::string& name, const TextDumpOptions& options) {
    if (!Log_isOpen()) return;
    const LockedLog log;
    const char* ending = options.newline ? "\n" : "";
    // The extension and the numbering are ignored for the log itself, and a full line is flushed
    // at once.
    if (name == "Log") {
        log.Write(text + ending);
        if (options.newline) log.Flush();
        return;
    }
    const Stopwatch stopwatch;
    const std::string path =
        options.numbered ? NextNumberedDebugPath(name, options.extension) : MakeDebugFilePath(name + options.extension);
    // The temporary stream is closed at the end of the statement, so the time logged below
    // includes the closing.
    OpenDebugStream(path, std::ios::app) << text << ending;
    Log_timestamp_();
    Log_printf_(" %s(\"%s\") Elapsed:%G(s)\n", "DBG_SAVE_TEXT", path.c_str(), stopwatch.Seconds());
}

std::string NextNumberedDebugPath(const std::string& name, const char* extension) {
    // The atomic increment gives two threads different numbers. The first is 0, as in
    // "name_0.txt".
    return MakeDebugFilePath(Format("%s_%u%s", name.c_str(), gFileNumber++, extension));
}

// The temporary lock lasts until the sum has been copied for return. Time is added even while the
// log is closed, and StartLog clears it.
double AddSaveImageTime(double seconds) { return LockedLog()->saveImageSeconds += seconds; }

// The counter rises even when the log is closed and nothing is printed.
void Log_assertionFailed_(const char* condition, SourceLocation where) {
    Log_printf_("%s %d: Assertion failed (count:%u): %s\n", where.file, static_cast<int>(where.line), ++gAssertionCount,
                condition);
}

unsigned Log_assertionCount() { return gAssertionCount; }
