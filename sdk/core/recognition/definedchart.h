// All that a host tells a recognition about its chart: the definition, and the colours in which it was printed.
#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "core/recognition/chartdefinition.h"
#include "sheet/densitymatcher.h"

class DefinedChart {
public:
    /// Copies both. `colours` may be null; those of an area that the definition lacks are dropped.
    DefinedChart(const ZR5_ChartCoordinate& definition, const ZR5_PatchColors* colours);

    const ZR5_ChartCoordinate& Coordinate() const { return m_definition.Coordinate(); }

    /// The grey level of each patch, area by area.
    const std::vector<DensityGrid>& GreyTable() const { return m_greyTable; }

    /// The picture to align with the scan: the definition's own grey one or, when its imageFlag is 0, a colour one
    /// drawn from the patch colours. Nothing when that cannot be drawn, as for want of a colour for each patch.
    std::optional<cv::Mat> MakeReferenceImage() const;

    bool IsSameChart(const DefinedChart& other) const;

private:
    size_t ComponentCount() const { return m_colorType == ZR5_COLOR_RGB ? 3 : 4; }
    bool HasColourForEachPatch() const;
    std::optional<cv::Mat> DrawPseudoImage() const;

    ChartDefinition m_definition;
    uint32_t m_colorType;
    std::vector<std::vector<float>> m_colours;  ///< For each area, the components of one patch after the other.
    std::vector<DensityGrid> m_greyTable;
};
