// The checks of a host's request for a recognition.
#pragma once

#include "core/cquillmarcore.h"

/// Whether the definition keeps its limits and the mode has what it needs; every fault is logged. The core forgets the
/// error of an earlier attempt, and learns of a chart that is too large.
bool CheckRecognitionRequest(const RecognitionRequest& request, CQuillmarCore& core);
