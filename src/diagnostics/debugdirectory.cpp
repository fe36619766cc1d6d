#include "diagnostics/debugdirectory.h"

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

GuardedDirectory& TheDirectory() {
    static NoDestructor<GuardedDirectory> directory;
    return directory.value;
}

}  // namespace

std::string DebugDirectory() {
    const std::scoped_lock lock(TheDirectory().mutex);
    return TheDirectory().path;
}

void SetDebugDirectory(std::string directory) {
    const std::scoped_lock lock(TheDirectory().mutex);
    TheDirectory().path = std::move(directory);
}

std::string MakeDebugFilePath(const std::string& fileName) { return DebugDirectory() + fileName; }

platform::File FOpenDebugFile(const std::string& fileName) {
    const std::string directory = DebugDirectory();
    if (directory.empty()) return nullptr;
    const std::string path = directory + fileName;
    platform::File file = platform::CreateNewFile(path);
    SDKLOG_printf("%s(\"%s\") -> %s\n", "FOpenDebugFile", path.c_str(), OkOrNg(file != nullptr));
    return file;
}
