#include "platform/wakeup.h"

#include <sys/eventfd.h>

namespace platform {

WakeUp::WakeUp() : event_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void WakeUp::Raise() {
    // The event is never read, so it wakes every later wait as well.
    if (!isRaised_.exchange(true) && event_) eventfd_write(event_.Number(), 1);
}

}  // namespace platform
