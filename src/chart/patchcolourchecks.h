// What the grey levels inside recognised patches say about them. Patches are in pixels of the sheet image.
#pragma once

#include "chart/vqimagebase.h"
#include "geometry/axis.h"
#include "geometry/lineequation.h"
#include "geometry/patchlist.h"

/// Goes inward from both ends of `axis` over the rows (Y) or columns (X) of a complete grid whose `lines` were
/// extrapolated. As long as they look like what lies beyond them, their patches get kPatchDeleting.
void MarkBlankOuterLines(VQ::PatchList& list, const LineEquations& lines, Axis axis, const VQImageBase& sheet);

/// Goes back from the far end of the last row (Y) or column (X) that is left, where a short one ends in the grid's
/// empty places, and on from the near end of the first, where they lie on a sheet fed turned: as long as they look like
/// what lies beyond the line, short of the whole line, its patches get kPatchDeleting. A single such cell at the near
/// end stays, as it may be a patch of bare paper that begins the chart, and the list is warned of it as of a cell that
/// goes; so does one beside the empty places that the rows gave up there.
void MarkPaperAtEnds(VQ::PatchList& list, Axis axis, const VQImageBase& sheet);

/// Warns, when the list holds a single row (Y) or column (X) of two patches or more that no spacers part, of a patch of
/// the paper's white that may stand unseen beyond an end of it: where a pitch's room of bare paper lies there, on the
/// scan and the paper, with nothing printed in it.
void WarnOfPaperBeyondEnds(VQ::PatchList& list, Axis axis, const VQImageBase& sheet);

/// Gives kPatchNotSolid to the patches that are partly dark and partly light, as one with a character on it is, and
/// flags the list when there are any.
void EvaluateOutmostPatchConfidence(VQ::PatchList& list, const cv::Mat& sheet);
