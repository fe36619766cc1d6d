#include "exportcall.h"

#include <array>
#include <cstdarg>

#include "diagnostics/sdklog.h"

namespace {

const char* BlankLineFor(ExportCall::Spacing spacing) { return spacing == ExportCall::Spacing::Apart ? "\n" : ""; }

}  // namespace

ExportCall::ExportCall(const char* name, Spacing spacing) : m_name(name), m_blankLine(BlankLineFor(spacing)) {
    SDKLOG_printf("%s%s {\n", m_blankLine, m_name);
}

ExportCall::ExportCall(const char* name, Spacing spacing, const char* argumentFormat, ...)
    : m_name(name), m_blankLine(BlankLineFor(spacing)) {
    if (!SDKLOG_isOpen()) return;
    std::array<char, 256> text{};  // not a string: this is outside the guard, where nothing may throw
    va_list arguments;
    va_start(arguments, argumentFormat);
    std::vsnprintf(text.data(), text.size(), argumentFormat, arguments);
    va_end(arguments);
    SDKLOG_printf("%s%s(%s) {\n", m_blankLine, m_name, text.data());
}

uint32_t ExportCall::Run(const std::function<ErrorCode(Library&)>& work) const noexcept {
    const uint32_t result = Grouped(m_name, work);
    SDKLOG_printf("} %s -> %d\n%s", m_name, result, m_blankLine);
    return result;
}
