/*
 * Builds printf-style and time texts as strings. The variadic functions only unpack their
 * arguments and pass them on to the va_list ones, and all printf formatting ends in FormatV.
 */
#include "diagnostics/format.h"

#include <array>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "platform/process.h"

namespace {

/// Holds nearly every log line, so that it is formatted only once.
using LineBuffer = std::array<char, 256>;

}  // namespace

// Formats into the stack buffer and repeats the work on the heap only if the text was too long.
// The first pass uses a copy because vsnprintf consumes its va_list, and the second still needs
// `arguments`.
std::string FormatV(const char* format, va_list arguments) {
    LineBuffer buffer;
    va_list firstPass;
    va_copy(firstPass, arguments);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, firstPass);
    va_end(firstPass);
    if (length < 0) return {};
    // The length leaves out the terminating null, so 255 characters still fit into the 256 bytes
    // and 256 do not.
    if (static_cast<size_t>(length) < buffer.size()) return {buffer.data(), static_cast<size_t>(length)};

    // The second pass writes its terminator onto the string's own, hence size() + 1.
    std::string text(length, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatV(format, arguments);
    va_end(arguments);
    return text;
}

// The count is that of the formatted text, even if the stream fails to take it.
int Log_vprintf_(std::ostream& stream, const char* format, va_list arguments) {
    const std::string text = FormatV(format, arguments);
    stream << text;
    return static_cast<int>(text.size());
}

int Log_fprintf_(std::ostream& stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = Log_vprintf_(stream, format, arguments);
    va_end(arguments);
    return length;
}

std::string FormatLocalTime(const char* pattern, std::time_t time) {
    const std::tm local = platform::LocalTime(time);
    // Inserting into a temporary stream yields the stream's own type since C++20, which makes
    // str() available here.
    return (std::ostringstream() << std::put_time(&local, pattern)).str();
}
