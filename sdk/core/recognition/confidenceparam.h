// The optional file "ConfidenceParam.ini" in the working directory.
#pragma once

#include "geometry/confidencelevels.h"

/// Replaces the levels that the file names, one a line: the name, the warning level and the error level. False when
/// there is no such file.
bool ReadConfidenceParam(EvaluateConfidenceParameters& levels);
