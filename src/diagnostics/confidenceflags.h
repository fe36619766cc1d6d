// What speaks against a recognised layout.
#pragma once

#include <cstdint>

#include "zr5sdk/types.h"

/// A set of the ZR5_CONFIDENCE_ bits; 0 is a clean recognition.
using ConfidenceFlags = uint32_t;

/// Logs the set, then a line for each finding in it.
void Log_confidenceFlags_(ConfidenceFlags flags);
