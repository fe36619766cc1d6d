// Numbers the rows and columns of a patch list anew, from where its patches lie.
#pragma once

#include "geometry/patchlist.h"

/// Gives every patch its row and column, sorts the list and measures its geometry. A distance of two patch sizes skips
/// a number. Positions and quads stay as they are; of the flags only kPatchIgnored survives.
///
/// Fails for an empty list, for a patch whose centre lies beyond its quad, and for two patches in one place. The
/// numbering of the list is then unusable.
bool RearrangePatchList(VQ::PatchList& list);
