#include "diagnostics/logscope.h"

#include <cstdarg>

ResultScope::ResultScope(const char* name, const char* format, ...) : name_(name) {
    if (!Log_isOpen()) return;
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatV(format, arguments);
    va_end(arguments);
    Log_printf_("%s%s start\n", name_, text.c_str());
}
