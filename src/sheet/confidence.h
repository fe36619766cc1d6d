// How far the recognised layout of a sheet can be trusted, judged by its geometry.
#pragma once

#include "geometry/patchlist.h"
#include "zr5sdk/types.h"

/// Renews each list's findings about the regularity of its intervals, and returns the findings of all lists.
ConfidenceFlags EvaluateRegularity(PatchLists& lists);

/// Pairs each list with an area of `definition` by rows and columns, and compares their counts, sizes and intervals.
/// The lists keep only the findings about their regularity.
ConfidenceFlags EvaluateAgainstDefinition(PatchLists& lists, const ZR5_ChartCoordinate& definition);
