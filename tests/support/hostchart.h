// What a host knows about a simulated sheet, in the records of the C interface.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "simulator/sheet/printedsheet.h"
#include "zr5sdk/types.h"

/// Without an image.
ZR5_ChartCoordinate DefinitionOf(const sim::SheetDesign& design);

/// With `grey`, which stays the caller's, as its image.
ZR5_ChartCoordinate DefinitionOf(const sim::SheetDesign& design, const cv::Mat& grey);

ZR5_ImageData ImageDataOf(const cv::Mat& grey);

/// The RGB values that were printed.
struct HostColours {
    explicit HostColours(const sim::PrintedSheet& sheet);
    HostColours(const HostColours&) = delete;
    HostColours& operator=(const HostColours&) = delete;

    std::vector<ZR5_PatchColor> entries;
    ZR5_PatchColors record;
};
