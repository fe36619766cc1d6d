// Files that other users of the machine must not be able to read or redirect. On failure errno says why.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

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

/// The first `limit` bytes of a plain file, or nothing when `path` names something else (a pipe, a device, a
/// directory) or cannot be read. Never waits for a writer.
std::optional<std::string> ReadPlainFile(const std::string& path, size_t limit);

/// Writes `bytes` into a new file at `path`, or in place of the file there, through no link that another user may have
/// planted (FollowTrustedLinks). A failed write leaves no new file behind, and a plain file of this user under no other
/// name, open to its writing, as it was, unless its folder is closed to this user or its group is one that this user
/// cannot give. Such a file, and anything else (a device, a file closed to writing, say), is written in place, or
/// refused as any write would refuse it. A pipe is never waited for: ENXIO without a reader, EAGAIN when full.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes);

/// Whether `path` leads, through links that may be followed, to a directory of this user that no one else may write.
/// Otherwise errno says why: EACCES for one of another user, or one that others may write.
bool IsOwnUnsharedDirectory(const std::string& path);

/// Makes a directory that only this user can enter, or takes such a one that is there.
bool MakePrivateDirectory(const std::string& path);

/// A directory under the system's temporary directory that only this user can enter, made when first needed.
std::optional<std::string> PrivateTempDirectory();

}  // namespace platform
