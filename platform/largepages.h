// Large pages of memory, for buffers of many megabytes.
#pragma once

#include <cstddef>

namespace platform {

/// Asks the system to back a buffer with large pages. A hint, for memory that has not been touched yet.
void PreferLargePages(void* buffer, size_t size);

}  // namespace platform
