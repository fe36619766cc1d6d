#include "core/recognition/confidenceparam.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace {

constexpr int kMaxLineLength = 127;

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

}  // namespace

bool ReadConfidenceParam(EvaluateConfidenceParameters& levels) {
    const platform::File file(std::fopen("ConfidenceParam.ini", "r"));
    if (!file) return false;

    char line[kMaxLineLength + 1];
    while (std::fgets(line, sizeof line, file.get()) != nullptr) {
        std::string name, warning, error;
        if (!(std::istringstream(line) >> name >> warning >> error)) continue;
        if (ConfidenceLevel* level = FindLevel(levels, name)) *level = {ParseLevel(warning), ParseLevel(error)};
    }
    return true;
}
