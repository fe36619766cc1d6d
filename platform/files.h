// Files that other users of the machine must not be able to read or redirect. On failure errno says why.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/descriptor.h"

namespace platform {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// Creates a file for its owner alone and opens it for writing. Fails when the name is taken.
File CreateNewFile(const std::string& path);

/// Leaves a file at `path` that only its owner can use: a new one, or a plain file of this user under no other name,
/// which keeps what it holds. A link at its end is never followed.
bool CreatePrivateFile(const std::string& path);

/// The same, emptied.
bool CreateEmptyPrivateFile(const std::string& path);

/// A file for its owner alone that stays open from its making to its end, so that what is written into it and read
/// back is what it holds, whatever becomes of its name meanwhile.
class PrivateFile {
public:
    /// Made at `path` as by CreateEmptyPrivateFile.
    static std::optional<PrivateFile> Create(const std::string& path);

    const std::string& Path() const { return path_; }

    /// Empties the file and writes `bytes` into it.
    bool Rewrite(std::span<const uint8_t> bytes);

    /// Its first `limit` bytes.
    std::optional<std::string> Read(size_t limit) const;

private:
    PrivateFile(std::string path, Descriptor descriptor) : path_(std::move(path)), descriptor_(std::move(descriptor)) {}

    std::string path_;
    Descriptor descriptor_;
};

/// The first `limit` bytes of a plain file, or nothing when `path` names something else (a pipe, a device, a
/// directory) or cannot be read. Never waits for a writer.
std::optional<std::string> ReadPlainFile(const std::string& path, size_t limit);

/// The same, of a file that only this user may write, in a folder that only this user may write, reached through no
/// link that another user may have planted, nor one of the kernel's for an open file ("/dev/fd/N"), whose folder is
/// not the file's. Otherwise nothing, with errno EACCES for a file or folder that others may change.
std::optional<std::string> ReadOwnUnsharedFile(const std::string& path, size_t limit);

/// Writes `bytes` into a new file at `path`, or in place of the file there, through no link that another user may have
/// planted (FollowTrustedLinks). A failed write leaves no new file behind, and a plain file of this user, open to its
/// writing, as it was, unless its folder is closed to this user or its group is one that this user cannot give. Such
/// a file, and anything else (a device, a file closed to writing, say), is written in place, or refused as any write
/// would refuse it. Also refused: a pipe or a plain file of another user than the folder's owner in a sticky folder
/// that others may write (EACCES), as the kernel's fs.protected_fifos and fs.protected_regular rules have it, and a
/// plain file under several names that cannot be replaced (EMLINK). A pipe without a reader fails at once (ENXIO);
/// one that is read takes every byte, as fast as its reader drains it.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes);

/// Whether `path` leads, through links that may be followed, to a directory of this user that no one else may write.
/// Otherwise errno says why: EACCES for one of another user, or one that others may write.
bool IsOwnUnsharedDirectory(const std::string& path);

/// Makes a directory that only this user can enter, or takes such a one that is there.
bool MakePrivateDirectory(const std::string& path);

/// A directory under the system's temporary directory that only this user can enter, made when first needed.
std::optional<std::string> PrivateTempDirectory();

}  // namespace platform
