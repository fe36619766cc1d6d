// Keeps the files of one test to itself.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// A new, empty directory that is the working directory until the end of the scope, and is then removed.
class ScratchDirectory {
public:
    ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    const std::filesystem::path& Path() const { return path_; }

    /// The files in and below the directory whose names start with `prefix`, sorted.
    std::vector<std::filesystem::path> Files(const std::string& prefix = "") const;

    /// The contents of those files, one after the other.
    std::string Read(const std::string& prefix) const;

private:
    std::filesystem::path previous_ = std::filesystem::current_path();
    std::filesystem::path path_;
};

/// A scratch directory with diagnostics switched on and both logs open.
class ScratchDiagnostics : public ScratchDirectory {
public:
    ScratchDiagnostics();
    ~ScratchDiagnostics();

    /// What the image library has logged so far.
    std::string Log() const;
    std::string SdkLog() const { return Read("$SDKLog_"); }
};
