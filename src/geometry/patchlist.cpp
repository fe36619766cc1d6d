/*
 * Looks up, trims and moves the patches of one list, leaning on their order by row and then
 * column. Lookups are binary searches over that order, so whoever changes a row or column index
 * must keep the list sorted. Removal renumbers the remaining patches without reordering them, and
 * Transform changes positions but no index.
 */
#include "geometry/patchlist.h"

#include <algorithm>

namespace VQ {
namespace {

/// `line` is the row or the column of a patch, and `lineCount` the list's number of them.
void DeleteTwoEdgeLines(std::vector<PatchInfo>& patches, uint16_t PatchInfo::*line, uint32_t& lineCount, Edge edge) {
    constexpr uint32_t kDeleted = 2;
    const uint32_t first = edge == Edge::First ? 0 : lineCount - kDeleted;
    std::erase_if(patches,
                  [&](const PatchInfo& patch) { return patch.*line >= first && patch.*line < first + kDeleted; });
    if (edge == Edge::First) {
        // Every index left is at least 2 here, so the subtraction cannot wrap.
        for (PatchInfo& patch : patches) patch.*line -= kDeleted;
    }
    lineCount -= kDeleted;
}

}  // namespace

const PatchInfo* PatchList::FindPatch(uint16_t row, uint16_t col, bool validOnly) const {
    PatchInfo wanted;
    wanted.row = row;
    wanted.col = col;
    const auto found = std::lower_bound(patches.begin(), patches.end(), wanted, ComparePatchByRowCol);
    // The search stops at the first patch not ordered before the wanted one, which may be a later
    // patch.
    if (found == patches.end() || found->row != row || found->col != col) return nullptr;
    return validOnly && !found->IsValid() ? nullptr : &*found;
}

size_t PatchList::CountValidPatches() const { return std::ranges::count_if(patches, &PatchInfo::IsValid); }

std::span<PatchInfo> PatchList::ValidSpanOfRow(uint32_t row) {
    auto first = std::ranges::lower_bound(patches, row, {}, &PatchInfo::row);
    auto end = std::ranges::upper_bound(patches, row, {}, &PatchInfo::row);
    while (first != end && !first->IsValid()) ++first;
    while (first != end && !std::prev(end)->IsValid()) --end;
    // Empty when the row has no valid patch.
    return {first, end};
}

void PatchList::DeleteTwoEdgeRows(Edge edge) { DeleteTwoEdgeLines(patches, &PatchInfo::row, rows, edge); }

void PatchList::DeleteTwoEdgeCols(Edge edge) { DeleteTwoEdgeLines(patches, &PatchInfo::col, cols, edge); }

void PatchList::Transform(const cv::Matx23d& m) {
    for (PatchInfo& patch : patches) {
        patch.centre = TransformPoint(patch.centre, m);
        patch.quad = TransformQuad(patch.quad, m);
    }
    rect_ = TransformQuad(rect_, m);
    TransformVectors(samples.offsets, m);
    // TransformVectors works on doubles and `direction` holds floats, hence the copy.
    cv::Point2d turned = direction;
    TransformVectors({&turned, 1}, m);
    direction = turned;
}

}  // namespace VQ
