// Charts whose areas overlap become one.
#pragma once

#include <optional>

#include "chart/chartimagelist.h"

/// The box around both quads, when the bounding box of one has a corner in that of the other. Boxes that merely cross
/// do not count.
std::optional<Quad> MergeChartQuads(const Quad& a, const Quad& b);

/// Each chart absorbs the later ones that it overlaps. iSis charts stay as they are.
void MergeOverlappingCharts(const VQImageBase& sheet, ChartImageList& charts);
