// A host sees only the group of an internal code; the code itself is kept as the last error.
#pragma once

#include "protocol/errorcode.h"

ErrorCode LastError();

/// Keeps `code`, and returns its public group: 0 for kOk, ZR5_ERROR_OTHER when it is in none.
uint32_t setLastError(ErrorCode code);
