// The optional file "ConfidenceParam.ini" in the working directory.
#pragma once

#include "geometry/confidencelevels.h"

/// Replaces the levels that the file names, one a line: the name, the warning level and the error level. False when
/// there is no such plain file: a pipe or a device by that name is passed over. Only the first 64 KiB are read.
bool ReadConfidenceParam(EvaluateConfidenceParameters& levels);
