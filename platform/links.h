// Symbolic links that another user may have planted. In a sticky folder that everyone may write, the kernel follows a
// link that a path ends in, or that such a link ends in, only when it is the follower's or the folder owner's (its
// fs.protected_symlinks rule); links on the way to the folder are followed as any other. A path resolved here keeps
// that rule, also where the kernel's switch is off.
#pragma once

#include <optional>
#include <string>

namespace platform {

/// The absolute path, free of links, that `path` leads to; its last part need not exist yet. Fails with EACCES at a
/// link that the rule leaves alone, with ELOOP after too many links, and as lstat() fails at a part before the last.
std::optional<std::string> FollowTrustedLinks(const std::string& path);

}  // namespace platform
