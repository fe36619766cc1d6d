// Texts for the logs and dumps.
#pragma once

#include <cstdarg>
#include <ctime>
#include <iosfwd>
#include <string>

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string FormatV(const char* format, va_list arguments);

/// printf into any stream, whether or not a log is open. Both return the number of characters.
[[gnu::format(printf, 2, 3)]] int Log_fprintf_(std::ostream& stream, const char* format, ...);
[[gnu::format(printf, 2, 0)]] int Log_vprintf_(std::ostream& stream, const char* format, va_list arguments);

/// The local time by a strftime pattern.
[[gnu::format(strftime, 1, 0)]] std::string FormatLocalTime(const char* pattern, std::time_t time = std::time(nullptr));

/// The local time as the logs show it.
inline std::string TimeStamp(std::time_t time = std::time(nullptr)) {
    return FormatLocalTime("%Y/%m/%d %H:%M:%S", time);
}

constexpr const char* TrueOrFalse(bool value) { return value ? "T" : "F"; }
constexpr const char* OkOrNg(bool isOk) { return isOk ? "OK" : "NG"; }
