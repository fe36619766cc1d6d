// The part of one chart area that lies in a band, and the cells in which its motion is measured. All in CIS pixels.
#pragma once

#include <optional>
#include <vector>

#include "geometry/patchlist.h"
#include "sheet/localimage/shiftsearch.h"

struct CompareArea {
    Bounds rect;
    unsigned ix = 0;  ///< Its column among the area's cells.
    unsigned iy = 0;  ///< Its row.
    ShiftMatch match = {};
};

struct LocalImageArea {
    VQ::PatchList* list = nullptr;
    std::vector<uint32_t> rows = {};  ///< Those with a valid patch whose centre lies in the band, from the top down.
    uint32_t colMin = 0;
    uint32_t colMax = 0;
    unsigned patchCount = 0;
    Bounds patchExtent = Bounds::Inverted();
    std::vector<cv::Point2d> startCentres = {};  ///< Of the patches that no earlier band has corrected.
    std::vector<CompareArea> compareAreas = {};
};

/// Nothing when no valid patch of `list` has its centre in `band`. `areaRect` bounds the list's chart.
std::optional<LocalImageArea> CollectAreaPatches(VQ::PatchList& list, const Bounds& areaRect, const Bounds& band);

/// Covers the collected patches and half an interval around them, as far as `image` reaches, with equal cells.
std::vector<CompareArea> DivideIntoCompareAreas(const LocalImageArea& area, const Bounds& areaRect,
                                                const Bounds& image);
