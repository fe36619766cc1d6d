// The modules of a QR symbol along one axis. Two of its finder patterns share a side: a scan line through both gives
// the symbol's extent, and the timing pattern between them the number of modules.
#pragma once

#include <optional>

#include "sheet/qr/qredges.h"

/// The side on which two finder patterns lie: that of the first scan lines (top, left) or of the last (bottom, right).
enum class FinderSide { Near, Far };

constexpr FinderSide Opposite(FinderSide side) { return side == FinderSide::Near ? FinderSide::Far : FinderSide::Near; }

/// The first and the last edge of a scan line, in pixels.
struct QRExtent {
    float start = 0;
    float end = 0;
};

struct QRCellGrid {
    int nCells = 0;
    QRExtent extent;
    FinderSide side = FinderSide::Near;

    float Length() const { return extent.end - extent.start; }
    float CellSize() const { return Length() / static_cast<float>(nCells); }
    float CellCentre(int cell) const { return extent.start + (static_cast<float>(cell) + 0.5F) * CellSize(); }
};

std::optional<QRCellGrid> DetectCellGrid(const QRScanLines& scan, float cellSizeTolerance);

/// The extent of a scan line through the third finder pattern. It lies opposite `side`, that of the grid along the
/// same scan lines, and at their end on `crossSide`, that of the other grid.
std::optional<QRExtent> DetectFinderPatternEnd(const QRScanLines& scan, FinderSide side, FinderSide crossSide,
                                               float cellSizeTolerance);
