#include "platform/descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

Descriptor::~Descriptor() {
    if (number_ < 0) return;
    const int reason = errno;
    close(number_);
    errno = reason;
}

}  // namespace platform
