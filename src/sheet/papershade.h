// The shadow along the paper's edges, which the segmentation takes for print.
#pragma once

#include <cstddef>

#include "geometry/quad.h"
#include "imaging/arealabeling.h"

/// Deletes the areas that are as large as the upright `paper` and nearly empty. Returns how many there were.
size_t DeletePaperShadeArea(const Quad& paper, AreaLabeling& labeling);
