#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/descriptor.h"

namespace platform {
namespace {

constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;

bool IsOwnPlainFile(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return false;
    if (S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1) return true;
    errno = EACCES;
    return false;
}

bool IsOwnClosedDirectory(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return false;
    if (S_ISDIR(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return true;
    errno = EACCES;
    return false;
}

bool WriteAll(int descriptor, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(count));
    }
    return true;
}

}  // namespace

File CreateNewFile(const std::string& path) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerReadWrite);
    if (descriptor < 0) return nullptr;
    File file(fdopen(descriptor, "w"));
    if (!file) close(descriptor);
    return file;
}

bool CreateEmptyPrivateFile(const std::string& path) {
    // No O_TRUNC: the file is emptied only once it is known to be ours. O_NONBLOCK keeps a planted pipe from blocking.
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kOwnerReadWrite);
    if (descriptor < 0) return false;
    const bool isReady =
        IsOwnPlainFile(descriptor) && fchmod(descriptor, kOwnerReadWrite) == 0 && ftruncate(descriptor, 0) == 0;
    close(descriptor);
    return isReady;
}

std::optional<std::string> ReadPlainFile(const std::string& path, size_t limit) {
    // O_NONBLOCK: opening a pipe would otherwise wait for a writer. A plain file is read as usual.
    const Descriptor descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!descriptor || fstat(descriptor.Number(), &status) != 0) return std::nullopt;
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return std::nullopt;
    }
    std::string text(limit, '\0');
    size_t length = 0;
    while (length < limit) {
        const ssize_t count = read(descriptor.Number(), text.data() + length, limit - length);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        length += static_cast<size_t>(count);
    }
    text.resize(length);
    return text;
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
    constexpr mode_t kEveryoneReadWrite = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;  // less the umask
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kEveryoneReadWrite);
    if (descriptor < 0) return false;
    const bool isWritten = WriteAll(descriptor, bytes);
    const int reason = errno;
    // Some file systems report a full disk only when the file is closed.
    const bool isClosed = close(descriptor) == 0;
    if (!isWritten) errno = reason;
    return isWritten && isClosed;
}

std::optional<std::string> PrivateTempDirectory() {
    const char* configured = std::getenv("TMPDIR");
    const std::string parent = configured != nullptr && *configured != '\0' ? configured : P_tmpdir;
    std::string path = parent + "/zr5sdk-" + std::to_string(geteuid());
    if (mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) return std::nullopt;
    if (!IsOwnClosedDirectory(path)) return std::nullopt;
    return path;
}

}  // namespace platform
