// How far the recognised layout of a sheet can be trusted, judged by its geometry.
#pragma once

#include "geometry/confidencelevels.h"
#include "geometry/patchlist.h"
#include "zr5sdk/types.h"

// Both judge by the warning and error levels of `levels`; its density correlation is not used here.

/// Renews each list's findings about the regularity of its intervals, and returns the findings of all lists.
ConfidenceFlags EvaluateRegularity(PatchLists& lists,
                                   const EvaluateConfidenceParameters& levels = kDefaultConfidenceLevels);

/// Pairs each list with an area of `definition` by rows and columns, and compares their counts, sizes and intervals.
/// The lists keep only the findings about their regularity.
ConfidenceFlags EvaluateAgainstDefinition(PatchLists& lists, const ZR5_ChartCoordinate& definition,
                                          const EvaluateConfidenceParameters& levels = kDefaultConfidenceLevels);
