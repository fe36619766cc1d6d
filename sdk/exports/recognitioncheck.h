// The checks of a host's request for a recognition.
#pragma once

#include "core/cquillmarcore.h"

/// What the checks of a host's request for a recognition found.
struct RecognitionVerdict {
    bool isSound = true;
    /// A chart too large for the library: the first limit that it passes.
    ZR5_PremeasureError sizeFault = PREMEASURE_OK;
};

/// Whether the definition keeps its limits and the mode has what it needs; every fault is logged.
RecognitionVerdict CheckRecognitionRequest(const RecognitionRequest& request);

/// For a request on a sheet that awaits a recognition, sound or not: the core forgets the error of an earlier attempt,
/// and learns of a chart that is too large.
void TellSheet(const RecognitionVerdict& verdict, CQuillmarCore& core);
