// The library's codes in words, as an operator would want them.
#ifndef EXPLAIN_H
#define EXPLAIN_H

#include <stdint.h>

/// Of a ZR5_Result.
const char* ExplainResult(uint32_t result);

/// Of an SDKStatus.
const char* ExplainStatus(uint32_t status);

/// Of a ZR5_PremeasureError.
const char* ExplainPremeasureError(uint32_t error);

#endif
