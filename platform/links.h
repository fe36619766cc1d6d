// Symbolic links that another user may have planted. In a sticky folder that everyone may write, the kernel follows a
// link that a path ends in, or that such a link ends in, only when it is the follower's or the folder owner's (its
// fs.protected_symlinks rule); links on the way to the folder are followed as any other. A path resolved here keeps
// that rule, also where the kernel's switch is off, and applies it to every folder that others may write, sticky or
// not, since any of them may have put a link there.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace platform {

/// The absolute path, free of links, that `path` leads to; its last part need not exist yet. Fails with EACCES at a
/// link that the rule leaves alone, with ELOOP after too many links, and as lstat() fails at a part before the last.
/// A link of the kernel's own at the end, such as "/proc/self/fd/1" that "/dev/stdout" leads to, names an open file
/// rather than a path ("pipe:[N]"): the path ends at it, for open() to follow (IsKernelLink).
std::optional<std::string> FollowTrustedLinks(const std::string& path);

/// Whether `path` is a link that the kernel keeps for an open file or a process, which no user can plant or change.
bool IsKernelLink(const std::string& path);

/// Whether a folder's group or everyone may write it, and so put a name of their own in it.
bool IsSharedFolder(const struct stat& folder);

}  // namespace platform
