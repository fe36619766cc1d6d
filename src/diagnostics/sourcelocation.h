// The place in the source that a log line names.
#pragma once

#include <cstring>

/// As a default argument (`SourceLocation where = {}`) it is the caller's place. It stands in for
/// std::source_location, which the supported Clang lacks.
struct SourceLocation {
    SourceLocation(const char* path = __builtin_FILE(), unsigned lineNumber = __builtin_LINE())
        : file(FileName(path)), line(lineNumber) {}

    const char* file;  ///< Without its directory.
    unsigned line;

private:
    static const char* FileName(const char* path) {
        const char* slash = std::strrchr(path, '/');
        return slash != nullptr ? slash + 1 : path;
    }
};
