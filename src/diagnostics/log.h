// The log of the image library, with its timing table and text dumps. It can be open only while there is a debug
// directory; while it is closed every writer returns at once. Any thread may write, open and close it, a single write
// is never split, and errno is left as it was.
#pragma once

#include <ios>
#include <string>

#include "diagnostics/format.h"
#include "diagnostics/sourcelocation.h"

bool Log_isOpen();

/// Opens the log, or enters the open one once more.
void Log_open_(SourceLocation where = {});

enum class LogClose { OneLevel, Force };

/// Leaves the log, and closes it at the outermost level.
void Log_close_(LogClose how = LogClose::OneLevel, SourceLocation where = {});

// Text. The log is flushed at most once a second, unless Log_flush_ asks for it.

[[gnu::format(printf, 1, 2)]] int Log_printf_(const char* format, ...);
void Log_puts_(const char* text);
void Log_putchars_(char character, unsigned count);
void Log_iostate_(std::ios::iostate state);
void Log_flush_();

/// A line with the caller's place in the source.
inline void Log_location_(SourceLocation where = {}) { Log_printf_("%s %u:\n", where.file, where.line); }

// Time.

/// The local time, with the seconds since the first and since the previous time stamp.
void Log_timestamp_();

/// A time stamp and the seconds since the log was opened.
void Log_elapsed_();

/// Log_elapsed_ behind the caller's place in the source.
void Log_checkpoint_(SourceLocation where = {});

/// A line of the timing table "$Time.csv": the elapsed times, then `operation` and `event`.
void Log_timeCsv_(const char* operation, const char* event);

// Files beside the log.

struct TextDumpOptions {
    const char* extension = ".txt";
    bool newline = false;   ///< End the text with a line feed.
    bool numbered = false;  ///< Put the next file number behind the name.
};

/// Appends `text` to the file `name` of the debug directory; the name "Log" means the log itself.
void DBG_SAVE_TEXT(const std::string& text, const std::string& name, const TextDumpOptions& options = {});

/// `name` in the debug directory, with the next number of the sequence that text dumps and images share.
std::string NextNumberedDebugPath(const std::string& name, const char* extension);

/// Adds to the time spent on saving debug images, which the timing table leaves out, and returns the total.
double AddSaveImageTime(double seconds);

// Assertions. They report and count; execution goes on.

void Log_assertionFailed_(const char* condition, SourceLocation where = {});

/// Failed assertions since the log was last opened, or since load.
unsigned Log_assertionCount();

inline bool Log_assert_(bool holds, const char* condition, SourceLocation where = {}) {
    if (!holds) Log_assertionFailed_(condition, where);
    return holds;
}

/// Yields the condition, so that `if (!LOG_ASSERT(index < size)) return;` reports and leaves.
#define LOG_ASSERT(condition) Log_assert_(static_cast<bool>(condition), #condition)
