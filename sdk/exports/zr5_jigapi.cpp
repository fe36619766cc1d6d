// The factory and service functions.

#include "zr5sdk/jig.h"

namespace {

constexpr uint32_t kErrNoVersionRecord = 7055;

}  // namespace

uint32_t JIG_GetSDKVersion(uint32_t version[3]) {
    if (version == nullptr) return kErrNoVersionRecord;
    version[0] = ZR5_SDK_VERSION_MAJOR;
    version[1] = ZR5_SDK_VERSION_MINOR;
    version[2] = ZR5_SDK_VERSION_BUILD;
    return ZR5_OK;
}
