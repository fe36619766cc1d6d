#include "core/recognition/confidenceparam.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace {

constexpr size_t kMaxLineLength = 127;      // a longer line is read in pieces of this many characters
constexpr size_t kMaxFileSize = 64 * 1024;  // what follows is not read: five levels take a few hundred

/// Null for any other name; the level of the density correlation cannot be set.
ConfidenceLevel* FindLevel(EvaluateConfidenceParameters& levels, std::string_view name) {
    if (name == "patchWidthDeviationLevel") return &levels.patchWidthDeviationLevel;
    if (name == "patchHeightDeviationLevel") return &levels.patchHeightDeviationLevel;
    if (name == "patchWidthMismatchLevel") return &levels.patchWidthMismatchLevel;
    if (name == "patchHeightMismatchLevel") return &levels.patchHeightMismatchLevel;
    if (name == "areaSizeMismatchLevel") return &levels.areaSizeMismatchLevel;
    return nullptr;
}

/// With a decimal point whatever the host's locale; 0 for a text that is no number.
float ParseLevel(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    float level = 0;
    std::from_chars(text.data(), text.data() + text.size(), level);
    return level;
}

/// What a line reader of kMaxLineLength characters takes next: up to and with a newline.
std::string_view NextPiece(std::string_view text) {
    const size_t newline = text.find('\n');
    return text.substr(0, newline == std::string_view::npos ? kMaxLineLength : std::min(newline + 1, kMaxLineLength));
}

/// Only this user's own file counts, in a folder of this user's own, as for the folder of diagnostics: in a shared
/// working folder another user could otherwise set what a recognition is trusted with.
std::optional<std::string> ReadOwnFile() {
    constexpr const char* kFileName = "ConfidenceParam.ini";
    std::optional<std::string> text = platform::ReadOwnUnsharedFile(kFileName, kMaxFileSize);
    if (!text && errno == EACCES) {
        std::fprintf(stderr, "\"%s\" is not read: it or its folder is not yours, or others may write it.\n", kFileName);
    }
    return text;
}

}  // namespace

bool ReadConfidenceParam(EvaluateConfidenceParameters& levels) {
    const std::optional<std::string> text = ReadOwnFile();
    if (!text) return false;
    for (std::string_view rest = *text; !rest.empty();) {
        const std::string_view piece = NextPiece(rest);
        rest.remove_prefix(piece.size());
        std::string name, warning, error;
        // A line reader's text ends at a zero.
        std::istringstream line(std::string(piece.substr(0, piece.find('\0'))));
        if (!(line >> name >> warning >> error)) continue;
        if (ConfidenceLevel* level = FindLevel(levels, name)) *level = {ParseLevel(warning), ParseLevel(error)};
    }
    return true;
}
