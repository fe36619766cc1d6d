// Patch lists as the host is told about them: only their usable part, in 0.01 mm from the sheet's left-top corner.
#pragma once

#include <span>
#include <vector>

#include "geometry/chartpaper.h"
#include "geometry/patchlist.h"
#include "store/patchrecord.h"
#include "zr5sdk/types.h"

using ConversionTable = std::vector<PatchPosConvert>;

struct RecogResult {
    ZR5_ChartLayout layout{};
    ZR5_ChartCoordinate coordinate{};  ///< Without an image or clipping rectangles.
    ConversionTable conversions;       ///< For the patches whose place in the layout is not their place in the lists.
};

/// Where the areas of a definition were found in the lists. Without starts, each list is one area.
struct AreaPlacement {
    std::span<const PatchPosConvert> starts = {};     ///< Row 0, column 0 of defArea lies at the recognised place.
    const ZR5_ChartCoordinate* definition = nullptr;  ///< Limits those areas, and gives their patch counts.
};

/// A rectangle of a list's rows and columns.
struct PatchBlock {
    uint32_t startRow = 0;
    uint32_t startCol = 0;
    uint32_t rows = 0;
    uint32_t cols = 0;
};

/// The first run of usable patches across and the first one down, from `startRow` and `startCol` on. A missing patch
/// does not end a run, but a marginal or ignored one does. The block is at most as large as `limit`, which may be null.
PatchBlock CountPatchesInLayoutArea(const VQ::PatchList& list, uint32_t startRow, uint32_t startCol,
                                    const ZR5_AreaLayout* limit);

/// `lists` are upright, and the sheet's left-top corner lies at `origin` in their pixels; `paper` gives the sheet's
/// size. A list without a valid patch yields no area. What exceeds AREA_MAX or PATCH_MAX is left out.
RecogResult DescribePatchLists(const PatchLists& lists, const ChartPaper& paper, const AreaPlacement& placement = {},
                               const cv::Point& origin = {});

/// Whether a patch is neither marginal nor ignored.
inline bool IsUsable(const PatchInfo& patch) { return (patch.flags & (kPatchMarginal | kPatchIgnored)) == 0; }
