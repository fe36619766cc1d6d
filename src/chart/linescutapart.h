// What tells one line of patches from two, where the fit laid a boundary across patches that has no edge there, as it
// does when it takes the patch size from a bar printed beside the chart. Patches are in pixels of the sheet image.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/patchlist.h"

/// Gives the list ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH when two neighbouring rows, or two neighbouring columns, are
/// one ink from each patch of the one to its neighbour in the other, at every place and at three or more: that is
/// one line of patches that the fit cut apart, so that the patch size it fitted is wrong. `sheet` is 8-bit grey.
void FlagLinesCutApart(VQ::PatchList& list, const cv::Mat& sheet);
