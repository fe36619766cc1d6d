#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/descriptor.h"
#include "platform/links.h"

namespace platform {
namespace {

constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
constexpr mode_t kEveryoneReadWrite = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;  // less the umask

/// Under one name at most: a file that another user has unlinked since it was opened has none, and is still ours alone.
bool IsOwnPlainFile(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return false;
    if (S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink <= 1) return true;
    errno = EACCES;
    return false;
}

/// This user's, and no one else may write it.
bool IsOwnUnshared(const struct stat& status) {
    return status.st_uid == geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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

bool WriteAndClose(int descriptor, std::span<const uint8_t> bytes) {
    const bool isWritten = WriteAll(descriptor, bytes);
    const int reason = errno;
    // Some file systems report a full disk only when the file is closed.
    const bool isClosed = close(descriptor) == 0;
    if (!isWritten) errno = reason;
    return isWritten && isClosed;
}

/// Removes a file that could not be written whole. Always false, with errno as the write left it.
bool Discard(const std::string& path) {
    const int reason = errno;
    unlink(path.c_str());
    errno = reason;
    return false;
}

/// A file that can be replaced by another of the same name without anyone noticing the difference.
struct ReplaceableFile {
    std::string path;  ///< Of the file itself, not of a link to it.
    mode_t mode;
    gid_t group;
};

/// `path` is free of links: one found there now has taken the file's place meanwhile, and is not followed. A file under
/// several names is replaced too: written in place, it would change under the other names as well.
std::optional<ReplaceableFile> FindReplaceableFile(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return std::nullopt;
    if (!S_ISREG(status.st_mode) || status.st_uid != geteuid()) return std::nullopt;
    if ((status.st_mode & S_IWUSR) == 0) return std::nullopt;  // a file its owner has closed to writing stays closed
    return ReplaceableFile{path, status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO), status.st_gid};
}

/// Opens `path`, following no link at its end.
int OpenUnlinked(const std::string& path, int flags, mode_t mode) {
    return open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

/// What may be written in place, as the kernel's fs.protected_fifos and fs.protected_regular rules have it, also where
/// they are off: in a sticky folder that others may write, a pipe or a plain file of someone other than this user or
/// the folder's owner may be a trap. A plain file under several names is never written in place, since one of them
/// may be a name that another user gave it.
bool MayWriteInPlace(const struct stat& file, const std::string& path) {
    struct stat folder {};
    if (stat(FolderOf(path).c_str(), &folder) != 0) return false;
    const bool isTrap = (S_ISFIFO(file.st_mode) || S_ISREG(file.st_mode)) && (folder.st_mode & S_ISVTX) != 0 &&
                        IsSharedFolder(folder) && file.st_uid != geteuid() && file.st_uid != folder.st_uid;
    if (isTrap || (S_ISREG(file.st_mode) && file.st_nlink > 1)) {
        errno = isTrap ? EACCES : EMLINK;
        return false;
    }
    return true;
}

/// `path` is free of links, but for one of the kernel's. It is opened without waiting, so that a pipe without a reader
/// fails at once, and written as any file is once it is known what it is: a pipe that is read takes every byte.
bool WriteInPlace(const std::string& path, std::span<const uint8_t> bytes) {
    const int noFollow = IsKernelLink(path) ? 0 : O_NOFOLLOW;
    Descriptor descriptor(
        open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | noFollow | O_CLOEXEC, kEveryoneReadWrite));
    struct stat status {};
    if (!descriptor || fstat(descriptor.Number(), &status) != 0 || !MayWriteInPlace(status, path)) return false;
    if (S_ISREG(status.st_mode) && ftruncate(descriptor.Number(), 0) != 0) return false;
    const int flags = fcntl(descriptor.Number(), F_GETFL);
    if (flags < 0 || fcntl(descriptor.Number(), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    return WriteAndClose(descriptor.Release(), bytes);
}

/// Writes the successor beside the file and renames it into its place. The successor's name is short, so that it fits
/// wherever the file's own does.
bool Replace(const ReplaceableFile& file, std::span<const uint8_t> bytes) {
    std::string successor = file.path.substr(0, file.path.rfind('/')) + "/.zr5sdk-XXXXXX";
    const int descriptor = mkostemp(successor.data(), O_CLOEXEC);
    // A folder closed to this user may still hold a file open to it.
    if (descriptor < 0) {
        const bool isInPlaceOnly = errno == EACCES || errno == EPERM;
        return isInPlaceOnly && WriteInPlace(file.path, bytes);
    }
    if (fchown(descriptor, static_cast<uid_t>(-1), file.group) != 0) {  // a group that this user is not in
        close(descriptor);
        Discard(successor);
        return WriteInPlace(file.path, bytes);
    }
    if (fchmod(descriptor, file.mode) != 0) {
        close(descriptor);
        return Discard(successor);
    }
    if (!WriteAndClose(descriptor, bytes) || rename(successor.c_str(), file.path.c_str()) != 0)
        return Discard(successor);
    return true;
}

/// No O_TRUNC: a file is emptied only once it is known to be ours. O_NONBLOCK keeps a planted pipe from blocking.
Descriptor OpenPrivateFile(const std::string& path) {
    Descriptor descriptor(OpenUnlinked(path, O_RDWR | O_CREAT | O_NONBLOCK, kOwnerReadWrite));
    if (!descriptor || !IsOwnPlainFile(descriptor.Number()) || fchmod(descriptor.Number(), kOwnerReadWrite) != 0)
        return Descriptor();
    return descriptor;
}

/// Reads from the start of a file that is open, up to `limit` bytes. Its size is only where the reading starts: a file
/// may grow meanwhile.
std::optional<std::string> ReadFromStart(int descriptor, size_t limit) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return std::nullopt;
    const auto size = static_cast<size_t>(std::max<off_t>(status.st_size, 0));
    std::string text(std::min(limit, size + 1), '\0');  // one more, to find the end at once
    size_t length = 0;
    while (length < limit) {
        if (length == text.size()) text.resize(std::min(limit, 2 * text.size()));
        const ssize_t count = pread(descriptor, text.data() + length, text.size() - length, static_cast<off_t>(length));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        length += static_cast<size_t>(count);
    }
    text.resize(length);
    return text;
}

/// Opens `path` for reading as it is: a pipe would otherwise wait for a writer. Only a plain file is taken.
Descriptor OpenPlainFile(const std::string& path, struct stat& status) {
    Descriptor descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!descriptor || fstat(descriptor.Number(), &status) != 0) return Descriptor();
    if (S_ISREG(status.st_mode)) return descriptor;
    errno = EINVAL;
    return Descriptor();
}

}  // namespace

File CreateNewFile(const std::string& path) {
    const int descriptor = OpenUnlinked(path, O_WRONLY | O_CREAT | O_EXCL, kOwnerReadWrite);
    if (descriptor < 0) return nullptr;
    File file(fdopen(descriptor, "w"));
    if (!file) close(descriptor);
    return file;
}

bool CreatePrivateFile(const std::string& path) { return static_cast<bool>(OpenPrivateFile(path)); }

bool CreateEmptyPrivateFile(const std::string& path) {
    const Descriptor descriptor = OpenPrivateFile(path);
    return descriptor && ftruncate(descriptor.Number(), 0) == 0;
}

std::optional<PrivateFile> PrivateFile::Create(const std::string& path) {
    Descriptor descriptor = OpenPrivateFile(path);
    if (!descriptor || ftruncate(descriptor.Number(), 0) != 0) return std::nullopt;
    return PrivateFile(path, std::move(descriptor));
}

bool PrivateFile::Rewrite(std::span<const uint8_t> bytes) {
    if (ftruncate(descriptor_.Number(), 0) != 0) return false;
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t count =
            pwrite(descriptor_.Number(), bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        written += static_cast<size_t>(count);
    }
    // Some file systems report a full disk only when the data reach it.
    return fdatasync(descriptor_.Number()) == 0 || errno == EINVAL;
}

std::optional<std::string> PrivateFile::Read(size_t limit) const { return ReadFromStart(descriptor_.Number(), limit); }

std::optional<std::string> ReadPlainFile(const std::string& path, size_t limit) {
    struct stat status {};
    const Descriptor descriptor = OpenPlainFile(path, status);
    return descriptor ? ReadFromStart(descriptor.Number(), limit) : std::nullopt;
}

// The file is opened in the folder that is judged, and through no link, so that neither can be exchanged in between.
std::optional<std::string> ReadOwnUnsharedFile(const std::string& path, size_t limit) {
    const std::optional<std::string> target = FollowTrustedLinks(path);
    if (!target) return std::nullopt;
    const Descriptor folder(open(FolderOf(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string name = target->substr(target->rfind('/') + 1);
    const Descriptor descriptor(
        folder ? openat(folder.Number(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1);
    struct stat file {};
    struct stat directory {};
    if (!descriptor || fstat(descriptor.Number(), &file) != 0 || fstat(folder.Number(), &directory) != 0)
        return std::nullopt;
    if (!S_ISREG(file.st_mode)) {
        errno = EINVAL;
        return std::nullopt;
    }
    if (!IsOwnUnshared(file) || !IsOwnUnshared(directory)) {
        errno = EACCES;
        return std::nullopt;
    }
    return ReadFromStart(descriptor.Number(), limit);
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
    const std::optional<std::string> target = FollowTrustedLinks(path);
    if (!target) return false;
    const int created = open(target->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kEveryoneReadWrite);
    if (created >= 0) return WriteAndClose(created, bytes) || Discard(*target);
    if (errno != EEXIST) return false;
    // A device, a file of another user, one closed to writing or one under several names stays what it is.
    const std::optional<ReplaceableFile> file = FindReplaceableFile(*target);
    return file ? Replace(*file, bytes) : WriteInPlace(*target, bytes);
}

bool IsOwnUnsharedDirectory(const std::string& path) {
    const std::optional<std::string> target = FollowTrustedLinks(path);
    struct stat status {};
    if (!target || stat(target->c_str(), &status) != 0) return false;
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if (IsOwnUnshared(status)) return true;
    errno = EACCES;
    return false;
}

bool MakePrivateDirectory(const std::string& path) {
    if (mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) return false;
    return IsOwnClosedDirectory(path);
}

std::optional<std::string> PrivateTempDirectory() {
    const char* configured = std::getenv("TMPDIR");
    const std::string parent = configured != nullptr && *configured != '\0' ? configured : P_tmpdir;
    std::string path = parent + "/zr5sdk-" + std::to_string(geteuid());
    return MakePrivateDirectory(path) ? std::optional(path) : std::nullopt;
}

}  // namespace platform
