// Filling the patch-position record, from which a sheet is measured.
#pragma once

#include <span>

#include "geometry/chartpaper.h"
#include "geometry/patchlist.h"
#include "store/cbuffer.h"

/// Writes the sheet's size, the patches and the areas, as far as the tables reach. An excluded list leaves no gap, and
/// the patches of the others keep their area numbers. The progress of a measurement stays as it is.
void ConvertPatchListToPatchPositionData(JIG_PatchPositionData& record, const PatchLists& lists,
                                         const ChartPaper& paper, std::span<const uint32_t> excludedLists = {});

/// Writes the sample grid of list i into area i.
void CopySampleGrids(JIG_PatchPositionData& record, const PatchLists& lists);

/// Writes the measuring order, and each patch's marks in it. Patches that the record lacks are skipped.
void GetWholePatchSequence(JIG_PatchPositionData& record, std::span<PatchInfo* const> sequence);

/// Adds corrected sample positions to those requested. A patch that has all of its own moves to their mean.
void AppendPatchSequence(LockedPatches& patches, std::span<const PatchInfo> correctedPoints);
