#include "platform/largepages.h"

#include <sys/mman.h>

#include <cerrno>
#include <memory>

namespace platform {

void PreferLargePages(void* buffer, size_t size) {
    constexpr size_t kLargePageSize = 2 << 20;
    if (std::align(kLargePageSize, kLargePageSize, buffer, size) == nullptr) return;
    const int previousError = errno;
    madvise(buffer, size / kLargePageSize * kLargePageSize, MADV_HUGEPAGE);
    errno = previousError;
}

}  // namespace platform
