/*
 * Turns patch lists into the layout, the coordinates and the conversion table that the host is
 * given. DescribePatchLists goes through the lists and calls AddArea for each area. AddArea has
 * the usable block found by two searches, one across and one down, and enters it under one area
 * index in all three results. The totals grow in the layout alone and are copied to the
 * coordinates at the end.
 */
#include "core/recognition/recogresult.h"

#include <optional>
#include <utility>

#include "core/recognition/measureunits.h"

namespace {

/// A way through a list: along its rows, or down its columns.
struct Walk {
    // Pointers to members let FindFirstRun search rows and columns with the same code.
    uint16_t PatchInfo::*line;
    uint16_t PatchInfo::*position;
};

constexpr Walk kAlongRows = {&PatchInfo::row, &PatchInfo::col};
constexpr Walk kDownColumns = {&PatchInfo::col, &PatchInfo::row};

// A length of 0 means that no usable patch was found.
struct Run {
    uint32_t start = 0;
    uint32_t length = 0;
};

/// In the first line that has a usable patch. It does not rely on the order of the patches, since the chart matching
/// appends some.
Run FindFirstRun(const VQ::PatchList& list, Walk walk, uint32_t firstLine, uint32_t firstPosition, uint32_t end) {
    std::optional<std::pair<uint32_t, uint32_t>> first;
    for (const PatchInfo& patch : list.patches) {
        // Pairs compare by line first and then by position, so the smallest one is the first patch
        // in walking order, whatever the order in the list.
        const std::pair<uint32_t, uint32_t> place = {patch.*walk.line, patch.*walk.position};
        const bool isSearched = place.first >= firstLine && place.second >= firstPosition && place.second < end;
        if (isSearched && IsUsable(patch) && (!first || place < *first)) first = place;
    }
    if (!first) return {};

    const auto [line, start] = *first;
    for (const PatchInfo& patch : list.patches) {
        const uint32_t position = patch.*walk.position;
        // The nearest unusable patch behind the start cuts the run. With the start at 2, a
        // marginal patch at 5 and an end of 8, the run is 2 to 4, length 3, even if no patch
        // exists at 4.
        if (patch.*walk.line == line && position > start && !IsUsable(patch)) end = std::min(end, position);
    }
    return {start, end - start};
}

// Offsets are summed in pixels and converted once: startCol 2, an average interval of 50 and a
// corner at 30 give 130 pixels.
ZR5_AreaCoordinate LocateBlock(const VQ::PatchList& list, const PatchBlock& block, const cv::Point& origin) {
    const auto toUnits = [](float pixels) { return static_cast<uint32_t>(PixelToMeasureUnit(pixels)); };
    const cv::Point2f corner = list.rect_.lt - origin;
    return {.left = toUnits(static_cast<float>(block.startCol) * list.intervalX.average + corner.x),
            .top = toUnits(static_cast<float>(block.startRow) * list.intervalY.average + corner.y),
            .patchWidth = toUnits(list.patchSize.width),
            .patchHeight = toUnits(list.patchSize.height),
            .intervalX = toUnits(list.intervalX.average),
            .intervalY = toUnits(list.intervalY.average)};
}

void AddConversions(ConversionTable& table, uint16_t listIndex, const PatchBlock& block, uint16_t area) {
    // Places are the same in the list and in the area here, so no entries are needed. A block that
    // starts at row 1, column 2 gets one for each place, the first leading from there to row 0,
    // column 0.
    if (listIndex == area && block.startRow == 0 && block.startCol == 0) return;
    for (uint16_t row = 0; row < block.rows; ++row) {
        for (uint16_t col = 0; col < block.cols; ++col) {
            table.push_back({listIndex, static_cast<uint16_t>(block.startRow + row),
                             static_cast<uint16_t>(block.startCol + col), area, row, col});
        }
    }
}

/// Adds the area that begins at `start` in `list`, if there is one and the records have room for it.
void AddArea(RecogResult& result, const VQ::PatchList& list, PatchKey start, const ZR5_AreaLayout* defined,
             const cv::Point& origin) {
    const PatchBlock block = CountPatchesInLayoutArea(list, start.row, start.col, defined);
    // Multiplied in 64 bits, since two 32-bit counts could overflow before the limits below are
    // checked.
    const uint64_t places = uint64_t{block.rows} * block.cols;
    ZR5_ChartLayout& layout = result.layout;
    if (places == 0 || block.rows > PATCH_MAX || block.cols > PATCH_MAX) return;
    if (layout.allAreaCount == AREA_MAX || layout.allPatchCount == PATCH_MAX) return;

    // Without a definition, 30 valid patches in a list whose block has 20 places count as 20. If
    // the records have room for 12 more, the next line makes it 12.
    const uint64_t wanted = defined ? defined->patchCount : std::min<uint64_t>(list.CountValidPatches(), places);
    const auto patchCount = static_cast<uint32_t>(std::min<uint64_t>(wanted, PATCH_MAX - layout.allPatchCount));
    const auto area = static_cast<uint16_t>(layout.allAreaCount++);
    layout.allPatchCount += patchCount;
    layout.areaLayout[area] = result.coordinate.areaLayout[area] = {block.rows, block.cols, patchCount};
    result.coordinate.areaCoordinate[area] = LocateBlock(list, block, origin);
    AddConversions(result.conversions, start.area, block, area);
}

// Null means no limit: there is no definition, or it has no area of that index.
const ZR5_AreaLayout* FindDefinedArea(const ZR5_ChartCoordinate* definition, uint16_t area) {
    if (definition == nullptr) return nullptr;
    const auto areas = UsedEntries(definition->areaLayout, definition->allAreaCount);
    return area < areas.size() ? &areas[area] : nullptr;
}

}  // namespace

PatchBlock CountPatchesInLayoutArea(const VQ::PatchList& list, uint32_t startRow, uint32_t startCol,
                                    const ZR5_AreaLayout* limit) {
    // The two searches are independent, and the block's corner combines them. In a 3 by 3 list
    // where only row 0, column 0 is ignored, the run across starts at column 1 and the one down at
    // row 1, so the block is 2 by 2 from row 1, column 1.
    const Run across = FindFirstRun(list, kAlongRows, startRow, startCol, list.cols);
    const Run down = FindFirstRun(list, kDownColumns, startCol, startRow, list.rows);
    return {.startRow = down.start,
            .startCol = across.start,
            .rows = limit ? std::min(down.length, limit->rows) : down.length,
            .cols = limit ? std::min(across.length, limit->columns) : across.length};
}

RecogResult DescribePatchLists(const PatchLists& lists, const ChartPaper& paper, const AreaPlacement& placement,
                               const cv::Point& origin) {
    RecogResult result;
    for (size_t index = 0; index < lists.size(); ++index) {
        const auto area = static_cast<uint16_t>(index);  // there are at most AREA_MAX lists
        if (placement.starts.empty()) AddArea(result, lists[index], {area, 0, 0}, nullptr, origin);
        // Areas are numbered in the order of the lists, and within one list in the order of the
        // starts.
        for (const PatchPosConvert& start : placement.starts) {
            if (start.recArea != area) continue;
            AddArea(result, lists[index], start.Recognised(), FindDefinedArea(placement.definition, start.defArea),
                    origin);
        }
    }

    const cv::Size2f sheet = CalcQuadSideLengths(paper.paperFrameRect);
    result.coordinate.sheetWidth = PixelToMeasureUnit(sheet.width);
    result.coordinate.sheetHeight = PixelToMeasureUnit(sheet.height);
    result.coordinate.allAreaCount = result.layout.allAreaCount;
    result.coordinate.allPatchCount = result.layout.allPatchCount;
    return result;
}
