// Patch lists made by rule, for tests that need no recognition.
#pragma once

#include "geometry/patchlist.h"

/// An upright area of butted square patches.
struct PatchGrid {
    uint16_t rows = 1;
    uint16_t cols = 1;
    cv::Point firstCentre{100, 100};  ///< In pixels.
    int pitch = 100;                  ///< In pixels.
    uint16_t area = 0;
};

/// The list with its geometry, sampled at the centres.
VQ::PatchList MakePatchList(const PatchGrid& grid);

/// Leaves a gap in the grid; the list's geometry stays as it was.
void RemovePatch(VQ::PatchList& list, uint16_t row, uint16_t col);
