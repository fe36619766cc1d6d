/*
 * Writes a sheet's design, grey image and printed inks into the C interface's records, which point
 * at pixels and colour entries held elsewhere, so those must outlive them.
 */
#include "support/hostchart.h"

namespace {

// Lengths go out in hundredths of a millimetre, so 7.5 mm becomes 750.
uint32_t ToUnits(double millimetres) { return cvRound(millimetres * 100); }

}  // namespace

ZR5_ChartCoordinate DefinitionOf(const sim::SheetDesign& design) {
    ZR5_ChartCoordinate definition{};
    definition.sheetWidth = ToUnits(design.size.width);
    definition.sheetHeight = ToUnits(design.size.height);
    for (const sim::AreaDesign& area : design.areas) {
        // The count before the increment is this area's index, so both arrays fill from 0 without
        // gaps.
        const uint32_t index = definition.allAreaCount++;
        definition.allPatchCount += area.PatchCount();
        definition.areaLayout[index] = {static_cast<uint32_t>(area.rows), static_cast<uint32_t>(area.cols),
                                        static_cast<uint32_t>(area.PatchCount())};
        definition.areaCoordinate[index] = {ToUnits(area.origin.x),        ToUnits(area.origin.y),
                                            ToUnits(area.patchSize.width), ToUnits(area.patchSize.height),
                                            ToUnits(area.Pitch().width),   ToUnits(area.Pitch().height)};
    }
    return definition;
}

ZR5_ChartCoordinate DefinitionOf(const sim::SheetDesign& design, const cv::Mat& grey) {
    ZR5_ChartCoordinate definition = DefinitionOf(design);
    definition.imageFlag = 1;
    definition.chartImage = ImageDataOf(grey);
    return definition;
}

ZR5_ImageData ImageDataOf(const cv::Mat& grey) {
    return {static_cast<uint32_t>(grey.cols), static_cast<uint32_t>(grey.rows), 8, 0, grey.data};
}

HostColours::HostColours(const sim::PrintedSheet& sheet) {
    for (const sim::Patch& patch : sheet.Patches()) {
        const cv::Vec3f rgb(patch.ink.red, patch.ink.green, patch.ink.blue);
        entries.push_back({static_cast<uint32_t>(patch.area), 0, 0, {rgb[0], rgb[1], rgb[2], 0}});
    }
    // Taken after the last push_back, since growth may move the buffer that data() points to. A
    // copied struct would still point at the first one's entries.
    record = {ZR5_COLOR_RGB, static_cast<uint32_t>(entries.size()), entries.data()};
}
