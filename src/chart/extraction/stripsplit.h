// Parts strips that lie so close together that they were taken for one.
#pragma once

#include "chart/chartimagelist.h"
#include "geometry/bounds.h"

/// Splits the strips of one orientation at every blank band of 0.7 to 2 mm that runs their whole length, but for one
/// between rows of a chart whose patches stand in columns. A strip keeps its first piece, and the others are appended
/// to the list. Ink is told from paper by a threshold chosen within `paperInnerBounds` (whole image pixels).
void SplitStrips(Axis orientation, const VQImageBase& sheet, const Bounds& paperInnerBounds, ChartImageList& charts);
