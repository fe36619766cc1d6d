/*
 * Holds the one directory path that the diagnostics share and builds, creates and opens files
 * beneath it. Each access to the path takes the mutex and works on a copy, so the directory may be
 * changed while other threads write.
 */
#include "diagnostics/debugdirectory.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include "diagnostics/format.h"
#include "diagnostics/nodestructor.h"
#include "diagnostics/sdklog.h"

namespace {

struct GuardedDirectory {
    std::mutex mutex;  // guards path
    std::string path;
};

// The static is made on first use, so the directory can be asked for during the start-up of other
// static objects.
GuardedDirectory& TheDirectory() {
    static NoDestructor<GuardedDirectory> directory;
    return directory.value;
}

}  // namespace

std::string DebugDirectory() {
    const std::scoped_lock lock(TheDirectory().mutex);
    // The copy is made before the lock is released.
    return TheDirectory().path;
}

void SetDebugDirectory(std::string directory) {
    const std::scoped_lock lock(TheDirectory().mutex);
    TheDirectory().path = std::move(directory);
}

// Plain concatenation, which is why the directory must end in "/": "/tmp/d" and "a.txt" would give
// "/tmp/da.txt".
std::string MakeDebugFilePath(const std::string& fileName) { return DebugDirectory() + fileName; }

platform::File FOpenDebugFile(const std::string& fileName) {
    // One copy serves both the test and the path, so a change by another thread cannot come
    // between them.
    const std::string directory = DebugDirectory();
    if (directory.empty()) return nullptr;
    const std::string path = directory + fileName;
    platform::File file = platform::CreateNewFile(path);
    SDKLOG_printf("%s(\"%s\") -> %s\n", "FOpenDebugFile", path.c_str(), OkOrNg(file != nullptr));
    return file;
}

std::ofstream OpenDebugStream(const std::string& path, std::ios::openmode mode) {
    // The file is created first because an ofstream cannot choose permissions. On failure the
    // caller gets a stream that was never opened; is_open() tells, since its state bits are still
    // good.
    if (!platform::CreatePrivateFile(path)) return {};
    return std::ofstream(path, mode);
}

bool IsUsableDebugFolder(const char* folder) {
    if (platform::IsOwnUnsharedDirectory(folder)) return true;
    // errno is read straight after the check, before another call can change it. Other errors,
    // such as a missing folder, stay silent.
    if (errno == EACCES) {
        std::fprintf(stderr, "Diagnostics are off: \"%s\" is not a folder of yours that no one else can write.\n",
                     folder);
    }
    return false;
}
