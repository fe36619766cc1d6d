#include "platform/links.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace platform {
namespace {

constexpr int kLinkCountMax = 40;  // the kernel's own limit

/// Anyone who may write the folder may have put the link there, or put it in place of another.
bool MayFollow(const struct stat& link, const std::string& folder) {
    if (link.st_uid == geteuid()) return true;
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return false;
    return !IsSharedFolder(status) || status.st_uid == link.st_uid;
}

bool IsOnProcFileSystem(const std::string& folder) {
    struct statfs status {};
    return statfs(folder.c_str(), &status) == 0 && status.f_type == PROC_SUPER_MAGIC;
}

/// Puts the names of `path` on the stack of those still to walk, its first name on top.
void PushNames(const std::string& path, std::vector<std::string>& pending) {
    size_t end = path.size();
    while (end > 0) {
        const size_t slash = path.rfind('/', end - 1);
        const size_t begin = slash == std::string::npos ? 0 : slash + 1;
        if (end > begin) pending.push_back(path.substr(begin, end - begin));
        if (slash == std::string::npos) break;
        end = slash;
    }
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

std::nullopt_t Fail(int reason) {
    errno = reason;
    return std::nullopt;
}

}  // namespace

bool IsSharedFolder(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

bool IsKernelLink(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode) && IsOnProcFileSystem(ParentOf(path) + "/");
}

std::optional<std::string> FollowTrustedLinks(const std::string& path) {
    std::error_code error;
    std::string resolved = path.starts_with('/') ? "" : std::filesystem::current_path(error).string();  // "" is "/"
    if (error) return Fail(error.value());
    std::vector<std::string> pending;
    PushNames(path, pending);
    int linkCount = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == ".") continue;
        if (name == "..") {  // what is resolved holds no link, so its parent is the one that the kernel would find
            resolved = ParentOf(resolved);
            continue;
        }
        std::string next = resolved;
        next.append("/").append(name);
        struct stat status {};
        if (lstat(next.c_str(), &status) != 0)
            return errno == ENOENT && pending.empty() ? std::optional(next) : std::nullopt;
        if (!S_ISLNK(status.st_mode)) {
            resolved = std::move(next);
            continue;
        }
        if (++linkCount > kLinkCountMax) return Fail(ELOOP);
        // Like the kernel, only the link that the path ends in is judged, not those that lead to its folder.
        const bool isTrailing = pending.empty();
        if (isTrailing && !MayFollow(status, resolved.empty() ? "/" : resolved)) return Fail(EACCES);
        if (isTrailing && IsKernelLink(next)) return next;
        const std::filesystem::path target = std::filesystem::read_symlink(next, error);
        if (error) return Fail(error.value());
        if (target.is_absolute()) resolved.clear();
        PushNames(target, pending);
    }
    return resolved.empty() ? "/" : resolved;
}

}  // namespace platform
