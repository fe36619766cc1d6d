/*
 * Looks up a patch in a position record by its area number, row and column. The patches of all
 * areas share one table, area after area, so an area begins where the patch counts before it add
 * up to. FindPatch gets that start from FindArea, checks row and column against the area's size,
 * and tries the place they point to before it searches the area. It keeps no state and takes no
 * lock, so the record must not change during a call.
 */
#include "store/patchrecord.h"

#include "diagnostics/sdklog.h"
#include "store/cbuffer.h"

namespace {

constexpr const char* kName = "CBuffer::FindPatch";

// Takes 64 bits so that sums of patch counts arrive here without having wrapped.
bool IsInTable(uint64_t patchIndex) {
    if (patchIndex < PATCH_MAX) return true;
    SDKLOG_printf("%s: Error: patchIndex(=%u) >= PATCH_MAX(=%u)\n", kName, static_cast<uint32_t>(patchIndex),
                  PATCH_MAX);
    return false;
}

void ReportTooManyAreas(uint32_t areaCount, SourceLocation where = {}) {
    SDKLOG_printf("%s %u: ", where.file, where.line);
    SDKLOG_printf("%s: Error: areaCount(=%u) > AREA_MAX(=%u)\n", kName, areaCount, AREA_MAX);
}

/// The area with the number `areaNumber`, and its first patch.
std::optional<PatchPlace> FindArea(const JIG_PatchPositionData& record, uint16_t areaNumber) {
    if (record.areaCount > AREA_MAX) ReportTooManyAreas(record.areaCount);
    const auto areas = UsedEntries(record.areas, record.areaCount);
    uint64_t firstPatch = 0;
    for (size_t area = 0; area < areas.size(); ++area) {
        // An empty area has no patch of its own; the one at firstPatch belongs to a later area,
        // and a match would return the wrong area index.
        if (areas[area].patchCount == 0) continue;
        // The number is read from the area's first patch and need not equal the area's index.
        // Patch counts of 24, 0 and 10 put the first patches looked at here at 0 and 24.
        if (record.patches[firstPatch].area == areaNumber)
            return PatchPlace{static_cast<uint16_t>(firstPatch), static_cast<uint16_t>(area)};
        firstPatch += areas[area].patchCount;
        if (!IsInTable(firstPatch)) break;
    }
    return std::nullopt;
}

bool IsInArea(PatchKey key, const JIG_AreaPosition& area, unsigned areaIndex) {
    if (key.row >= area.rows) {
        SDKLOG_printf("%s Error: key.row(%u) >= area[%u].rowCount(%u)\n", kName, key.row, areaIndex, area.rows);
        return false;
    }
    // Without this, column 6 of a six-column area would point to column 0 of the next row.
    if (key.col >= area.columns) {
        SDKLOG_printf("%s Error: key.column(%u) >= area[%u].columnCount(%u)\n", kName, key.col, areaIndex,
                      area.columns);
        return false;
    }
    return true;
}

/// Behind a missing patch, the others of an area are not where their row and column say.
std::optional<PatchPlace> SearchArea(const JIG_PatchPositionData& record, PatchPlace first, PatchKey key) {
    // The limit keeps a patch count that is too large from leading past the table.
    const uint64_t end = std::min<uint64_t>(uint64_t{first.patch} + record.areas[first.area].patchCount, PATCH_MAX);
    for (uint16_t patch = first.patch; patch < end; ++patch) {
        if (KeyOf(record.patches[patch]) == key) return PatchPlace{patch, first.area};
    }
    return std::nullopt;
}

void ReportMisplacedPatch(const JIG_PatchPositionData& record, PatchKey found, PatchKey key) {
    SDKLOG_printf("%s: Assertion failed: pPatch[area:%u row:%u col%u] != key[area:%u row:%u col:%u]\n", kName,
                  found.area, found.row, found.col, key.area, key.row, key.col);
    CBuffer::DumpPatchPositionData(record);
}

}  // namespace

std::optional<PatchPlace> FindPatch(const JIG_PatchPositionData& record, PatchKey key) {
    const std::optional<PatchPlace> first = FindArea(record, key.area);
    if (!first || !IsInArea(key, record.areas[first->area], first->area)) {
        SDKLOG_printf("Error: %s(area:%u row:%u col:%u) -> NULL\n", kName, key.area, key.row, key.col);
        return std::nullopt;
    }
    // With a first patch of 24 and six columns, row 2 and column 3 give 24 + 12 + 3 = 39.
    const uint64_t index = first->patch + uint64_t{key.row} * record.areas[first->area].columns + key.col;
    if (index < PATCH_MAX && KeyOf(record.patches[index]) == key)
        return PatchPlace{static_cast<uint16_t>(index), first->area};
    if (const std::optional<PatchPlace> place = SearchArea(record, *first, key)) return place;

    // An index beyond the table is only logged, as there is no patch to compare; otherwise the log
    // shows what stands in that place, then the whole record.
    if (IsInTable(index)) ReportMisplacedPatch(record, KeyOf(record.patches[index]), key);
    return std::nullopt;
}
