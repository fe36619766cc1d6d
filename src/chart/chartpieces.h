// Charts that the extraction took apart. A row or a column of patches close to the paper's white may part one chart
// into pieces, each of which is then read as a chart of its own, and the patches between them are lost.
#pragma once

#include <span>

#include "chart/chartimagelist.h"
#include "geometry/bounds.h"

/// Whether the chart has a type and patches.
bool IsRecognised(const ChartImageBase& chart);

/// Whether one list goes on along the other's rows or columns, on their grid and pitch, at once, after a gap of one or
/// two of them, or sharing its last with the other's first.
bool ArePiecesOfOneChart(const VQ::PatchList& a, const VQ::PatchList& b);

/// How far from a chart an area of print may lie.
enum class Reach {
    Beside,        ///< Apart from it.
    BesideOrOver,  ///< Apart from it, or over a part of it.
};

/// Whether `area` lies beside the recognised chart, no further off than the lines that may be missing between pieces,
/// along most of the chart's side; or, with Reach::BesideOrOver, over a part of it in the same way.
bool LiesAlongside(const ChartImageBase& recognised, const Bounds& area, Reach reach);

/// Flags ZR5_CONFIDENCE_E_AREA_COUNT_MISMATCH on every recognised chart that is a piece of one chart with another. So
/// it does on one beside which, as near, lies a larger chart that yielded nothing, or beside or over which lies a
/// larger area of print in `unreadAreas` that the extraction took for no chart at all: most of the chart is left
/// unread. Charts cut out by hand, on an edited scan, are the user's and are left as they are.
void FlagPiecesOfOneChart(ChartImageList& charts, std::span<const Bounds> unreadAreas, bool isEdited);
