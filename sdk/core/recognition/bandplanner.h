// Chooses the bands of CIS lines that are captured again while a sheet is measured, so that the patches ahead can be
// corrected for the sheet's slip.
#pragma once

#include <cstdint>

#include "zr5sdk/types.h"

constexpr int kMaxBandLines = 665;

/// Lines are counted like the y of the record's patches, and both ends belong to the band.
struct PlannedBand {
    uint32_t seqIndex = 0;  ///< The entry of the whole sequence at which the next band begins.
    int startY = 0;
    int endY = 0;
};

/// Replaces `band` by the next: the one around the uncorrected patches up to the end of their rail line, at most
/// `maxPatches` of them. False, with `band` as it was, when no patch is left.
bool DetermineNextLocalImageBottom(const JIG_PatchPositionData& record, uint32_t maxPatches, PlannedBand& band);
