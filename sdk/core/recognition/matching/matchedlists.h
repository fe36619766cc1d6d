// Cuts and extends the recognised patch lists so that they hold the areas of a definition, and nothing else.
#pragma once

#include <cstdint>
#include <vector>

#include "core/recognition/recogresult.h"
#include "patchposextractor.h"

struct MatchedLists {
    PatchLists lists;  ///< In CIS pixels: the recognised ones, then one for each defined area that was not found.
    ConversionTable matchPos = {};              ///< Where each defined area starts; empty for lists left as they are.
    std::vector<uint32_t> modifyRecArea = {};   ///< The lists that were extended or added.
    std::vector<uint32_t> unmatchRecArea = {};  ///< The lists in which no defined area lies.
};

/// Looks for each area where the definition puts it on the extractor's paper. Patches that belong to none are ignored.
/// The definition has passed CheckDefinitionSize.
MatchedLists LocateDefinedAreas(const PatchPosExtractor& extractor, const PatchLists& recognised,
                                const ZR5_ChartCoordinate& definition);
