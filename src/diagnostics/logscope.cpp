/*
 * Writes the opening lines that carry arguments; the closing lines come from the inline members.
 */
#include "diagnostics/logscope.h"

#include <cstdarg>

namespace {

/// "name(arguments) start"
[[gnu::format(printf, 2, 0)]] void LogStart(const char* name, const char* format, va_list arguments) {
    // The arguments are formatted on their own and then inserted by %s, so percent signs in them
    // are not read as a format.
    const std::string text = FormatV(format, arguments);
    Log_printf_("%s%s start\n", name, text.c_str());
}

}  // namespace

ResultScope::ResultScope(const char* name, const char* format, ...) : name_(name) {
    // Spares the formatting when nobody would read it; the name is already stored for the closing
    // line.
    if (!Log_isOpen()) return;
    va_list arguments;
    va_start(arguments, format);
    LogStart(name_, format, arguments);
    va_end(arguments);
}

StepScope::StepScope(const char* name, const char* format, ...) : name_(name) {
    if (!Log_isOpen()) return;
    va_list arguments;
    va_start(arguments, format);
    LogStart(name_, format, arguments);
    va_end(arguments);
}
