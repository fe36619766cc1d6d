/*
 * Picks the valid patches of one chart whose centres lie in a band and lays a grid of cells over
 * them. CollectAreaPatches goes through the rows from the top while TakePatch widens the column
 * range and the extent. DivideIntoCompareAreas works on that result and needs at least one
 * collected row, because the first and last row numbers decide which chart edges are taken in.
 */
#include "sheet/localimage/localimagearea.h"

#include <algorithm>
#include <cmath>

#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

constexpr int kMaxCellSize = MmToPixels(60);

/// `area.rows` must not yet hold the patch's row.
void TakePatch(LocalImageArea& area, const PatchInfo& patch) {
    const bool isFirst = area.patchCount++ == 0;
    if ((patch.flags & kPatchCorrected) == 0) area.startCentres.push_back(patch.centre);

    const Bounds box = patch.quad.BoundingBox();
    Bounds& extent = area.patchExtent;
    // The column range starts at 0, so without `isFirst` a band that holds columns 3 to 7 alone
    // would keep 0 as its leftmost.
    if (isFirst || patch.col < area.colMin) {
        area.colMin = patch.col;
        extent.left = std::min(extent.left, box.left);
    }
    if (isFirst || patch.col > area.colMax) {
        area.colMax = patch.col;
        extent.right = std::max(extent.right, box.right);
    }
    // Rows come from the top down, so later ones need not be tested. Of rows 5 and 6 only row 5
    // can set the top; of rows 0, 1 and 2 the first two can.
    if (area.rows.empty() || area.rows.back() == 0) extent.top = std::min(extent.top, box.top);
    extent.bottom = std::max(extent.bottom, box.bottom);
}

/// At the border of the area it takes in the chart's own edge, which is the surest thing to compare.
Bounds RegionToCompare(const LocalImageArea& area, const Bounds& areaRect) {
    const VQ::PatchList& list = *area.list;
    const Bounds& extent = area.patchExtent;
    const cv::Point half = TruncatePoint({list.intervalX.average / 2, list.intervalY.average / 2});
    Bounds region{extent.left - half.x, extent.top - half.y, extent.right + half.x, extent.bottom + half.y};
    if (area.colMin == 0) region.left = std::min(region.left, areaRect.left);
    if (area.colMax + 1 == list.cols) region.right = std::max(region.right, areaRect.right);
    if (area.rows.front() == 0) region.top = std::min(region.top, areaRect.top);
    if (area.rows.back() + 1 == list.rows) region.bottom = std::max(region.bottom, areaRect.bottom);
    return region;
}

/// Both ends belong to it.
struct Stretch {
    int first;
    int last;
};

std::vector<Stretch> DivideEvenly(const Stretch& whole) {
    const int length = whole.last - whole.first + 1;
    // Rounded up, so that the even size stays within the limit. With a limit of 100, the stretch 0
    // to 249 gives 3 parts of 83.33: 0-82, 83-166 and 167-249.
    const int count = (length + kMaxCellSize - 1) / kMaxCellSize;
    const double size = static_cast<double>(length) / count;

    std::vector<Stretch> parts;
    for (double start = whole.first; std::ssize(parts) < count; start += size) {
        parts.push_back({RoundHalfAwayToInt(start), RoundHalfAwayToInt(start + size - 1)});
    }
    parts.back().last = whole.last;
    return parts;
}

}  // namespace

std::optional<LocalImageArea> CollectAreaPatches(VQ::PatchList& list, const Bounds& areaRect, const Bounds& band) {
    if (areaRect.ClippedTo(band).IsEmpty()) return std::nullopt;

    LocalImageArea area{.list = &list};
    for (uint32_t row = 0; row < list.rows; ++row) {
        const unsigned countBefore = area.patchCount;
        for (const PatchInfo& patch : list.ValidSpanOfRow(row)) {
            if (patch.IsValid() && IsPointInRect(band, patch.centre)) TakePatch(area, patch);
        }
        // Entered after the row's patches are taken, since TakePatch tells the topmost row by the
        // list being empty.
        if (area.patchCount > countBefore) area.rows.push_back(row);
    }
    if (area.rows.empty()) return std::nullopt;
    return area;
}

std::vector<CompareArea> DivideIntoCompareAreas(const LocalImageArea& area, const Bounds& areaRect,
                                                const Bounds& image) {
    const Bounds region = RegionToCompare(area, areaRect).ClippedTo(image);
    // DivideEvenly would get no parts from an empty stretch, and its `parts.back()` needs one.
    if (region.IsEmpty()) return {};

    const std::vector<Stretch> columns = DivideEvenly({region.left, region.right});
    const std::vector<Stretch> rows = DivideEvenly({region.top, region.bottom});
    std::vector<CompareArea> cells;
    for (unsigned iy = 0; iy < rows.size(); ++iy) {
        for (unsigned ix = 0; ix < columns.size(); ++ix) {
            cells.push_back({{columns[ix].first, rows[iy].first, columns[ix].last, rows[iy].last}, ix, iy});
        }
    }
    return cells;
}
