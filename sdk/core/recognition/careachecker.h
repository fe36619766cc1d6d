// Trims the ragged borders of recognised areas, so that what is measured of each is a rectangle.
#pragma once

#include "geometry/patchlist.h"

class CAreaChecker {
public:
    /// A copy of `lists` in which the outer rows and columns that hold invalid patches are marginal and ignored as a
    /// whole.
    static PatchLists SetOutOfRange(const PatchLists& lists);
};
