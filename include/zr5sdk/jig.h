// The functions through which factory and service tools reach single commands of the ZR-5.
#ifndef ZR5SDK_JIG_H
#define ZR5SDK_JIG_H

#include "zr5sdk/jigtypes.h"
#include "zr5sdk/types.h"

/// Writes the library's major, minor and build number. Returns 7055 when `version` is null.
ZR5_API uint32_t JIG_GetSDKVersion(uint32_t version[3]);

#endif
