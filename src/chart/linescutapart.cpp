#include "chart/linescutapart.h"

#include <algorithm>
#include <optional>

#include "chart/bars.h"
#include "diagnostics/log.h"

namespace {

/// Two patches of one ink may neighbour each other anywhere, and a few such pairs side by side happen by chance, as in
/// a chart of three rows; at this many places they are one patch.
constexpr int kPlacesMin = 5;

/// How far apart the levels of the band from the centre of `from` to that of its neighbour `to` along `axis` lie, each
/// averaged across the band, which spans the inside of `from`. Averaging across takes out the scan's noise; along the
/// band, each of the two patches and the place between them shows its own level. Nothing when the band is off the
/// image.
std::optional<double> LevelSpreadBetween(const cv::Mat& sheet, const PatchInfo& from, const PatchInfo& to, Axis axis) {
    const Bounds box = from.quad.BoundingBox();
    const bool isRow = axis == Axis::X;  // the band runs along a row
    const cv::Point start = from.centre;
    const cv::Point end = to.centre;
    const cv::Rect band = isRow ? cv::Rect(cv::Point(std::min(start.x, end.x), box.top + kBandInsideMargin),
                                           cv::Point(std::max(start.x, end.x), box.bottom - kBandInsideMargin + 1))
                                : cv::Rect(cv::Point(box.left + kBandInsideMargin, std::min(start.y, end.y)),
                                           cv::Point(box.right - kBandInsideMargin + 1, std::max(start.y, end.y)));
    return LevelSpreadAlong(sheet, band, axis);
}

/// Whether lines `line` and `line` + 1, rows (Y) or columns (X), are one ink from the centre of each patch of the one
/// to that of its neighbour in the other, at every place where both have a patch, and at enough places to tell.
bool AreOneLineCutApart(const VQ::PatchList& list, const cv::Mat& sheet, Axis across, uint32_t line) {
    const bool isRows = across == Axis::Y;
    const auto patchAt = [&](uint32_t which, uint32_t position) {
        return isRows ? list.FindPatch(which, position, true) : list.FindPatch(position, which, true);
    };
    int places = 0;
    for (uint32_t position = 0; position < (isRows ? list.cols : list.rows); ++position) {
        const PatchInfo* from = patchAt(line, position);
        const PatchInfo* to = patchAt(line + 1, position);
        if (from == nullptr || to == nullptr) continue;
        const std::optional<double> spread = LevelSpreadBetween(sheet, *from, *to, across);
        if (!spread || *spread > kOneInkSpreadMax) return false;
        ++places;
    }
    return places >= kPlacesMin;
}

}  // namespace

void FlagLinesCutApart(VQ::PatchList& list, const cv::Mat& sheet) {
    for (const Axis across : {Axis::Y, Axis::X}) {
        const uint32_t lines = across == Axis::Y ? list.rows : list.cols;
        for (uint32_t line = 0; line + 1 < lines; ++line) {
            if (!AreOneLineCutApart(list, sheet, across, line)) continue;
            Log_printf_("%s %u and %u are one ink at every place: one line of patches cut apart.\n",
                        across == Axis::Y ? "Rows" : "Cols", line, line + 1);
            list.confidenceFlags |= ZR5_CONFIDENCE_E_PATCH_COUNT_MISMATCH;
        }
    }
}
