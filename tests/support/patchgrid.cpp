/*
 * Lays out square patches row by row from a first centre, with rows and columns counted from 0.
 */
#include "support/patchgrid.h"

#include <vector>

VQ::PatchList MakePatchList(const PatchGrid& grid) {
    VQ::PatchList list;
    list.rows = grid.rows;
    list.cols = grid.cols;
    // With pitch 100, neighbours share an edge, at 150 for centres 100 and 200; pitch 101 halves
    // to 50 and leaves one pixel between them.
    const int half = grid.pitch / 2;
    for (uint16_t row = 0; row < grid.rows; ++row) {
        for (uint16_t col = 0; col < grid.cols; ++col) {
            const cv::Point centre = grid.firstCentre + cv::Point(col, row) * grid.pitch;
            PatchInfo& patch = list.patches.emplace_back();
            patch.centre = centre;
            patch.quad = Quad::Of({centre.x - half, centre.y - half, centre.x + half, centre.y + half});
            patch.row = row;
            patch.col = col;
            patch.area = grid.area;
        }
    }
    list.CalcGeometry();
    list.SetResolutionMode(kResolutionSingle);
    return list;
}

void RemovePatch(VQ::PatchList& list, uint16_t row, uint16_t col) {
    // A place without a patch changes nothing, and list.rows and list.cols keep their values.
    std::erase_if(list.patches, [&](const PatchInfo& patch) { return patch.row == row && patch.col == col; });
}
