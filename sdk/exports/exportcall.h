// The frame of a ZR5_ function: its lines in the SDK log, the guard, the last error, and the checks of its arguments.
#pragma once

#include <cstring>
#include <string_view>

#include "lasterror.h"
#include "library.h"

/// A ZR5_ function that logs nothing by itself: the group of what `work` returns or throws.
inline uint32_t Grouped(const char* name, const std::function<ErrorCode(Library&)>& work) noexcept {
    return setLastError(Guarded(name, work));
}

/// How a function shows in the SDK log. The opening line, with the arguments, is written on construction.
class ExportCall {
public:
    /// A call that starts or ends a step stands between blank lines.
    enum class Spacing { Tight, Apart };

    explicit ExportCall(const char* name, Spacing spacing = Spacing::Tight);
    [[gnu::format(printf, 4, 5)]] ExportCall(const char* name, Spacing spacing, const char* argumentFormat, ...);

    /// Grouped, followed by the closing line.
    uint32_t Run(const std::function<ErrorCode(Library&)>& work) const noexcept;

private:
    const char* m_name;
    const char* m_blankLine;
};

/// The number behind a pointer that may be null.
template <typename Number>
uint32_t ValueOr0(const Number* number) {
    return number != nullptr ? *number : 0;
}

template <typename... Pointers>
bool AreGiven(const Pointers*... pointers) {
    return ((pointers != nullptr) && ...);
}

inline bool IsWithin(const uint32_t* number, uint32_t lowest, uint32_t highest) {
    return number != nullptr && *number >= lowest && *number <= highest;
}

/// The part of a host's text that is used: at most `length` characters, so a text of that many needs no terminator.
inline std::string_view Leading(const char* text, size_t length) { return {text, strnlen(text, length)}; }

/// For "%p".
inline const void* Address(const void* pointer) { return pointer; }
