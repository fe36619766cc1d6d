/*
 * Gives a test a working directory of its own and reads back, by the start of their names, the
 * files written there; diagnostics start once that directory is entered.
 */
#include "support/scratchdirectory.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "diagnostics/debugdirectory.h"
#include "diagnostics/log.h"
#include "diagnostics/sdklog.h"

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
    std::random_device random;
    do {
        // create_directory returns false for a directory that already exists, and then another
        // number is drawn.
        path_ = fs::temp_directory_path() / ("zr5-test-" + std::to_string(random()));
    } while (!fs::create_directory(path_));
    fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error codes keep a failure from throwing out of the destructor.
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

std::vector<fs::path> ScratchDirectory::Files(const std::string& prefix) const {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_)) {
        if (!entry.is_directory() && entry.path().filename().string().starts_with(prefix)) files.push_back(entry);
    }
    // Directory iteration has no fixed order, and Read joins the files in this one.
    std::ranges::sort(files);
    return files;
}

std::string ScratchDirectory::Read(const std::string& prefix) const {
    std::string contents;
    for (const fs::path& file : Files(prefix)) contents += (std::ostringstream() << std::ifstream(file).rdbuf()).str();
    return contents;
}

ScratchDiagnostics::ScratchDiagnostics() {
    // The base constructor has already entered the scratch directory, so the relative name lies in
    // it.
    fs::create_directory("DebugImage");
    fs::permissions("DebugImage", fs::perms::owner_all);  // whatever the umask, as diagnostics need it
    SDKLOG_open_();
    Log_open_();
}

// Runs before the base destructor removes the directory.
ScratchDiagnostics::~ScratchDiagnostics() {
    while (SDKLOG_isOpen()) SDKLOG_close_();
    SetDebugDirectory({});
}

std::string ScratchDiagnostics::Log() const {
    // Flushed first, so that Read finds the latest lines in the file.
    Log_flush_();
    return Read("$Log_");
}
