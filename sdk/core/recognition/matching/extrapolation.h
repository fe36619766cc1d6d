// Extends a recognised area that is smaller than its definition, as when its last rows are too pale to be seen.
#pragma once

#include <cstdint>

#include "core/recognition/matching/arealocation.h"
#include "geometry/axis.h"
#include "geometry/patchlist.h"

/// Adds `count` rows below (Axis::Y) or columns to the right (Axis::X) by repeating the valid patches of the last one
/// at the list's average interval. New patches before `start` are ignored ones, and those that the head could not
/// reach on the paper `frame` are left out.
void AddLines(VQ::PatchList& list, uint16_t area, Axis axis, uint32_t count, GridPosition start, const Quad& frame);
