/*
 * Turns the patches of a chart layout into points in the host's unit, measured from an origin on
 * the upright sheet. TurnUpright brings lists from scan pixels into the upright pixels that
 * ListMeasurePoints expects. ListMeasurePoints then walks the layout by area, row and column,
 * passes each key through the converter, looks the patch up and writes its centre.
 */
#include "core/recognition/measurepoints.h"

#include <algorithm>

#include "core/recognition/measureunits.h"
#include "diagnostics/format.h"
#include "geometry/rotation.h"
#include "platform/process.h"
#include "sheet/sheettransforms.h"

PatchConverter ConvertBy(const ConversionTable& table) {
    return [&table](PatchKey defined) -> std::optional<PatchKey> {
        const auto entry = std::ranges::find(table, defined, &PatchPosConvert::Defined);
        if (entry == table.end()) return std::nullopt;
        return entry->Recognised();
    };
}

const PatchInfo* FindPatchFromPatchList(const PatchLists& lists, PatchKey key) {
    if (key.area < lists.size()) {
        const VQ::PatchList& list = lists[key.area];
        if (const PatchInfo* valid = list.FindPatch(key.row, key.col, true)) return valid;

        // The chart matching appends patches without sorting them in.
        const auto isAtKey = [&](const PatchInfo& patch) { return patch.row == key.row && patch.col == key.col; };
        if (const auto any = std::ranges::find_if(list.patches, isAtKey); any != list.patches.end()) return &*any;
    }
    platform::WriteToDebugger(Format("%s(). patch not found. pos.area = %d, pos.row = %d, pos.column = %d\n",
                                     "CQuillmarCore::FindPatchFromPatchList", key.area, key.row, key.col));
    return nullptr;
}

ZR5_PatchMeasurePoint ToMeasurePoint(const cv::Point2d& centre, PatchKey key, const cv::Point& origin) {
    // A patch 300 pixels right of the origin gets x = 2540, which is one inch.
    const cv::Point2f onSheet = cv::Point2f(centre) - cv::Point2f(origin);
    return {PixelToMeasureUnit(onSheet.x), PixelToMeasureUnit(onSheet.y), key.area, key.row, key.col};
}

void ListMeasurePoints(std::span<ZR5_PatchMeasurePoint> points, const ZR5_ChartLayout& layout, const PatchLists& lists,
                       const PatchConverter& convert, const cv::Point& origin) {
    auto next = points.begin();
    PatchKey key;
    int64_t patchesToCome = layout.allPatchCount;
    for (const ZR5_AreaLayout& area : UsedEntries(layout.areaLayout, layout.allAreaCount)) {
        // The empty places of a short last row must not take the room of the areas that follow.
        patchesToCome -= area.patchCount;
        // Room is kept back for the later areas. With 8 points and areas of 5 and 3 patches, the
        // first area ends after 5, even if its grid has 6 places. The clamp keeps `end` from
        // falling before `next` when room is short.
        const auto end = points.end() - std::clamp<int64_t>(patchesToCome, 0, points.end() - next);
        for (key.row = 0; key.row < std::min<uint32_t>(area.rows, PATCH_MAX); ++key.row) {
            for (key.col = 0; key.col < std::min<uint32_t>(area.columns, PATCH_MAX); ++key.col) {
                // The converted key serves only the lookup. The point carries the layout's own
                // key, by which the host knows the patch.
                const PatchInfo* patch = FindPatchFromPatchList(lists, convert(key).value_or(key));
                if (patch != nullptr && next != end) *next++ = ToMeasurePoint(patch->centre, key, origin);
            }
        }
        ++key.area;
    }
}

PatchLists TurnUpright(PatchLists lists, const ChartPaper& paper, const cv::Size& scanSize) {
    // The rotation centre is given in the whole image, so the offset is taken off to reach the
    // scan's pixels.
    const cv::Point centre = paper.rotationCentre - WholeImageOffset(scanSize);
    for (VQ::PatchList& list : lists) RotatePatchList(list, paper.angle, centre);
    return lists;
}
