// The host's definition of a chart: a copy that the library can keep, and what follows from it.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/patchlist.h"
#include "zr5sdk/types.h"

/// A definition that owns the pixels of its image. Copies share them.
class ChartDefinition {
public:
    ChartDefinition() = default;

    /// A host's image is read as 8-bit grey, so width x height bytes of it are copied. With an `imageFlag` of 0, or
    /// fewer than 8 bits a pixel, the copy has no pixels. Throws when there is no memory for them.
    explicit ChartDefinition(const ZR5_ChartCoordinate& coordinate);

    const ZR5_ChartCoordinate& Coordinate() const { return m_coordinate; }

    /// CV_8UC1, or empty.
    const cv::Mat& Image() const { return m_image; }

    /// The same sheet, areas and image. Clipping rectangles and unused entries do not count.
    bool IsSameChart(const ChartDefinition& other) const;

private:
    ZR5_ChartCoordinate m_coordinate{};
    cv::Mat m_image;
};

/// How many patches an area really has: its count, as far as its rows and columns hold it.
uint32_t CountDefinedPatches(const ZR5_AreaLayout& area);

/// PREMEASURE_OK when the library's tables have room for the definition's areas and patches.
ZR5_PremeasureError CheckDefinitionSize(const ZR5_ChartCoordinate& definition);

/// From the bytes of the sheet and its areas, and those of an 8-bit image. Different charts may have the same one.
uint32_t calcCoordinateCheckSum(const ZR5_ChartCoordinate& definition);

/// One list for each area, in pixels from the sheet's left-top corner. Patches beyond PATCH_MAX are left out.
PatchLists CreatePatchListFromCoordinate(const ZR5_ChartCoordinate& definition, int resolutionMode);
