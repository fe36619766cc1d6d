// The cell image of a QR symbol: one pixel a module, 255 for light and 0 for dark, in a light quiet zone.
#pragma once

#include <opencv2/core.hpp>

#include "sheet/qr/qrcellgrid.h"

/// Modules on every side of the symbol.
constexpr int kQuietZoneModules = 4;

/// A symbol in an image. The side of `x` is top or bottom, that of `y` left or right.
struct QRSymbol {
    QRScanLines rows;
    QRScanLines columns;
    QRCellGrid x;
    QRCellGrid y;
};

/// Reads each module on the scan line through the middle of its row. Both grids must have the same number of cells.
cv::Mat ExtractCellValues(const QRSymbol& symbol);

/// Whether three flawless finder patterns with their separators lie where the sides of `symbol` expect them.
bool CheckFinderPatterns(const cv::Mat& cellImage, const QRSymbol& symbol);
