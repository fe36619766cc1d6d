/*
 * Finds a directory that accepts a new temporary file by trying candidates in a fixed order.
 * CreateOpenTempFile runs the search, logs its outcome and hands over the open file;
 * CreateTempFile builds on it and keeps only the path. An Attempt carries the place along with the
 * file, so a failure can be logged with the directory tried last.
 */
#include "diagnostics/tempfile.h"

#include <cstdlib>
#include <filesystem>

#include "diagnostics/log.h"
#include "platform/files.h"

namespace {

constexpr unsigned kOutputMode = 0x2;

/// The last place tried.
struct Attempt {
    std::string directory;
    std::string path;
    std::optional<platform::PrivateFile> file;
};

// On failure the directory and path are still filled in and only the file is empty.
Attempt TryDirectory(const std::string& directory, const std::string& fileName) {
    // Absolute, so that the file is found again after the host has changed its working directory.
    std::error_code error;
    const std::filesystem::path relative = std::filesystem::path(directory) / fileName;
    const std::filesystem::path absolute = std::filesystem::absolute(relative, error);
    // When no absolute path can be formed, the relative one is used, such as "./a.tmp" for "./"
    // and "a.tmp".
    const std::string path = error ? relative : absolute;
    return {directory, path, platform::PrivateFile::Create(path)};
}

Attempt TryEveryDirectory(const std::string& fileName) {
    Attempt attempt;
    // TMPDIR is this system's counterpart of TEMP and TMP.
    const char* const candidates[] = {std::getenv("TEMP"), std::getenv("TMP"), std::getenv("TMPDIR"), "./",
                                      std::getenv("HOMEPATH")};
    for (const char* directory : candidates) {
        // Variables that are not set give null and are skipped. The "./" entry is never null, so
        // at least one attempt is made.
        if (directory == nullptr) continue;
        attempt = TryDirectory(directory, fileName);
        if (attempt.file) return attempt;
    }
    const std::optional<std::string> lastResort = platform::PrivateTempDirectory();
    if (lastResort) return TryDirectory(*lastResort, fileName);
    // Reached when there is no private directory either; the last failed attempt is returned for
    // the log.
    return attempt;
}

void LogAttempt(const std::string& fileName, const Attempt& attempt) {
    // The casts match the %u in the formats below, which takes an unsigned and not a size_t.
    const auto size = [](const std::string& text) { return static_cast<unsigned>(text.size()); };
    const auto capacity = [](const std::string& text) { return static_cast<unsigned>(text.capacity()); };
    const auto& [directory, path, file] = attempt;
    const bool isCreated = file.has_value();
    Log_printf_("%s(\"%s\" mode:0x%X) -> %s\n", "CreateTempFile", fileName.c_str(), kOutputMode, OkOrNg(isCreated));
    Log_printf_("  path: \"%s\" [size:%u capacity:%u]\n", path.c_str(), size(path), capacity(path));
    Log_printf_("  directory: \"%s\" [size:%u capacity:%u]\n", directory.c_str(), size(directory), capacity(directory));
    if (isCreated) Log_printf_("  pPathname[size:%u capacity:%u]\n", size(path), capacity(path));
}

}  // namespace

std::optional<platform::PrivateFile> CreateOpenTempFile(const std::string& fileName) {
    Attempt attempt = TryEveryDirectory(fileName);
    LogAttempt(fileName, attempt);
    return std::move(attempt.file);
}

std::optional<std::string> CreateTempFile(const std::string& fileName) {
    const std::optional<platform::PrivateFile> file = CreateOpenTempFile(fileName);
    // The file object ends with this function, so the path is returned as a string of its own.
    return file ? std::optional(file->Path()) : std::nullopt;
}
