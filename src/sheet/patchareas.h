// The rules by which the recognised charts of a sheet become its patch areas. Chart i belongs to patch list i.
#pragma once

#include "chart/chartimagelist.h"
#include "geometry/patchlist.h"
#include "sheet/sheettransforms.h"

/// A detection takes at most this many charts, and only those of this confidence where there are any.
constexpr unsigned kMaxAreas = 50;
constexpr int kMinConfidence = 3;

/// Sorts the charts, gives their patches the area numbers, and returns the lists of those that are trusted enough.
PatchLists AdmitPatchLists(ChartImageList& charts);

/// Cuts back the outlines of patches that reach beyond the paper's left or top edge, and numbers the patches anew; the
/// centres stay. `list` is in CIS pixels. Returns whether it was changed.
bool CutBackToPaper(VQ::PatchList& list, const SheetTransforms& transforms);

/// Flags the lists of charts that overlap.
void CheckPatchAreaOverlap(const ChartImageList& charts, PatchLists& lists);
