// The log of the instrument side. It is open only when the working directory holds a folder "DebugImage" or
// "DebugSDK" of this user's that no one else can write. Any thread may write, open and close it; a single write is
// never split.
#pragma once

#include <cstdio>
#include <functional>

#include "diagnostics/sourcelocation.h"

/// The open log, null while logging is off. Exported for hosts; the library goes through the functions below.
extern "C" [[gnu::visibility("default")]] std::FILE* gSDKLog;

bool SDKLOG_isOpen();

/// Opens the log in a new time-stamped debug directory, or enters the open one once more. `describeSystem` adds to
/// the header of a new log. Returns whether the log is open.
bool SDKLOG_open_(const std::function<void()>& describeSystem = {}, SourceLocation where = {});

/// Leaves the log. The last close also closes the image library's log.
void SDKLOG_close_(SourceLocation where = {});

/// Writes and flushes. Returns the number of characters, 0 while the log is closed.
[[gnu::format(printf, 1, 2)]] int SDKLOG_printf(const char* format, ...);

void SDKLOG_printDate();
void SDKLOG_memoryInfo(const char* label = nullptr, SourceLocation where = {});

/// Counts and reports a condition that should have held; execution goes on.
void SDKLOG_assertionFailed(const char* condition, SourceLocation where = {});
