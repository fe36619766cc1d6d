// Tables of a chart definition and of its colours, for the SDK log.
#pragma once

#include <cstdint>

#include "zr5sdk/types.h"

void DumpChartCoordinate(const ZR5_ChartCoordinate& definition);

enum class DumpedColours { Grayscale, Rgb, Cmyk };

/// The definition, then the colour of each patch. `patchColorArrays` and its entries, one for each area, may be null.
/// `stride` is the bytes from one patch's floats to the next one's; 0 stands for no gap.
void DumpPatchColors(const ZR5_ChartCoordinate& definition, const float* const* patchColorArrays, DumpedColours kind,
                     uint32_t stride);
