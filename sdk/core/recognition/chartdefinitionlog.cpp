/*
 * Writes a chart definition and its patch colours to the SDK log as text tables. DumpPatchColors
 * chooses the table by colour kind, lets DumpChartCoordinate print the layout, then prints one row
 * per patch for each area that has an array. Both return at once while the log is closed, so no
 * formatting is done for nothing. The colour arrays are only read.
 */
#include "core/recognition/chartdefinitionlog.h"

#include <cstring>

#include "core/recognition/chartdefinition.h"
#include "diagnostics/format.h"
#include "diagnostics/sdklog.h"
#include "store/patchrecord.h"

namespace {

struct ColourTable {
    const char* type;
    uint32_t components;
    const char* heading;
};

// `components` sets how many floats are read from an entry and also the default stride. It must
// not exceed the 4 that DumpAreaColours has room for, and the heading must keep to the column
// widths printed there.
constexpr ColourTable TableFor(DumpedColours kind) {
    if (kind == DumpedColours::Grayscale) return {"Grayscale", 1, "Area Row  Col  GrayLv\n---- ---- ---- ------\n"};
    if (kind == DumpedColours::Rgb)
        return {"RGB", 3, "Area Row  Col    R      G      B\n---- ---- ---- ------ ------ ------\n"};
    return {"CMYK", 4, "Area Row  Col    C      M      Y      K\n---- ---- ---- ------ ------ ------ ------\n"};
}

// `colours` must not be null and must hold an entry for each patch that CountDefinedPatches
// reports. With a stride of 16 and 3 columns, patch 5 is read at byte 80 and shown as row 1,
// column 2. An area with zero columns has no patches, so the divisions are not reached.
void DumpAreaColours(unsigned area, const ZR5_AreaLayout& layout, const float* colours, uint32_t components,
                     size_t stride) {
    for (uint32_t patch = 0; patch < CountDefinedPatches(layout); ++patch) {
        // The host's stride need not keep the floats aligned.
        float values[4];
        std::memcpy(values, reinterpret_cast<const char*>(colours) + patch * stride, components * sizeof(float));
        std::string line = Format("%4u %4u %4u", area, patch / layout.columns, patch % layout.columns);
        for (const float value : UsedEntries(values, components)) line += Format(" %6.2f", value);
        SDKLOG_printf("%s\n", line.c_str());
    }
}

}  // namespace

void DumpChartCoordinate(const ZR5_ChartCoordinate& definition) {
    if (!SDKLOG_isOpen()) return;
    SDKLOG_printf("\nZR5_ChartCoordinate:\n");
    SDKLOG_printf("  Sheet Size   : (%u %u)\n", definition.sheetWidth, definition.sheetHeight);
    SDKLOG_printf("  #TotalPatches: %u\n", definition.allPatchCount);
    SDKLOG_printf("  #Areas       : %u\n\n", definition.allAreaCount);
    SDKLOG_printf("  No #Row #Col #Pat Left   Top  PatchW PatchH IntvlX IntvlY Area W Area H\n");
    SDKLOG_printf("  -- ---- ---- ---- ----- ----- ------ ------ ------ ------ ------ ------\n");
    unsigned area = 0;
    for (const ZR5_AreaLayout& layout : UsedEntries(definition.areaLayout, definition.allAreaCount)) {
        // Bound before the row is printed, because the print call also advances `area`.
        const ZR5_AreaCoordinate& place = definition.areaCoordinate[area];
        // The last two figures are the area's full extent, with no gap after the last patch: 5
        // columns at an interval of 800 with patches 700 wide make 4 x 800 + 700 = 3900.
        SDKLOG_printf("  %2u %4u %4u %4u %5u %5u %6u %6u %6u %6u %6u %6u\n", area++, layout.rows, layout.columns,
                      layout.patchCount, place.left, place.top, place.patchWidth, place.patchHeight, place.intervalX,
                      place.intervalY, (layout.columns - 1) * place.intervalX + place.patchWidth,
                      (layout.rows - 1) * place.intervalY + place.patchHeight);
    }
    SDKLOG_printf("\n");
}

void DumpPatchColors(const ZR5_ChartCoordinate& definition, const float* const* patchColorArrays, DumpedColours kind,
                     uint32_t stride) {
    if (!SDKLOG_isOpen()) return;
    const ColourTable table = TableFor(kind);
    // Entries without a gap are as long as their floats, for example 12 bytes for RGB.
    if (stride == 0) stride = table.components * sizeof(float);
    SDKLOG_printf("ColorType:%s PatchColorArrayStride:%d\n", table.type, stride);
    // Comes before the null check, so the layout is logged even when there are no colours.
    DumpChartCoordinate(definition);
    if (patchColorArrays == nullptr) {
        SDKLOG_printf("No patch color info (patchColorArrays == nullptr)\n\n");
        return;
    }

    SDKLOG_printf("%s", table.heading);
    const auto areas = UsedEntries(definition.areaLayout, definition.allAreaCount);
    bool hasColours = false;
    for (unsigned area = 0; area < areas.size(); ++area) {
        // A missing array skips its own area only; the closing message appears when no area had
        // one.
        if (patchColorArrays[area] == nullptr) continue;
        DumpAreaColours(area, areas[area], patchColorArrays[area], table.components, stride);
        hasColours = true;
    }
    if (!hasColours) SDKLOG_printf("\nNo patch color info (patchColorArrays[*] == nullptr)\n");
    SDKLOG_printf("\n");
}
