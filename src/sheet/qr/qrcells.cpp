#include "sheet/qr/qrcells.h"

#include <algorithm>
#include <array>

#include "diagnostics/logscope.h"
#include "imaging/utilfuncs.h"
#include "sheet/qr/qrrunpattern.h"

namespace {

/// A finder pattern with a separator on every side. Bit i of a row is column i, and 1 is light.
constexpr std::array<uint16_t, kFinderModules + 2> kFinderCorner{0x1FF, 0x101, 0x17D, 0x145, 0x145,
                                                                 0x145, 0x17D, 0x101, 0x1FF};

cv::Mat WithoutQuietZone(const cv::Mat& cellImage) {
    const cv::Range symbol(kQuietZoneModules, cellImage.cols - kQuietZoneModules);
    return cellImage(symbol, symbol);
}

/// A cell takes the colour of the run in which its centre lies; behind the last edge it stays light.
void ReadCellRow(const QREdgeList& list, const QRCellGrid& grid, uint8_t* cells) {
    int cell = 0;
    for (const QREdge& edge : list.edges) {
        for (; cell < grid.nCells && edge.position > grid.CellCentre(cell); ++cell) {
            if (edge.isRising) cells[cell] = kBlack;
        }
    }
}

bool CheckFinderCorner(const cv::Mat& cells, FinderSide vertical, FinderSide horizontal) {
    // The block in the corner holds the pattern and its inner separators; the outer ones lie in the quiet zone.
    constexpr int kBlock = kFinderModules + 1;
    const auto blockStart = [&](FinderSide side) { return side == FinderSide::Near ? 0 : cells.cols - kBlock; };
    const auto tableStart = [](FinderSide side) { return side == FinderSide::Near ? 1 : 0; };

    for (int row = 0; row < kBlock; ++row) {
        const uint8_t* block = cells.ptr(blockStart(vertical) + row, blockStart(horizontal));
        const int expected = kFinderCorner[tableStart(vertical) + row] >> tableStart(horizontal);
        for (int col = 0; col < kBlock; ++col) {
            if ((block[col] != kBlack) != ((expected >> col & 1) != 0)) return false;
        }
    }
    return true;
}

}  // namespace

cv::Mat ExtractCellValues(const QRSymbol& symbol) {
    Log_puts_("\n");
    const TraceScope scope("QRCodeDetector::ExtractCellValues");
    const int side = symbol.x.nCells + 2 * kQuietZoneModules;
    cv::Mat cellImage(side, side, CV_8UC1, cv::Scalar(kWhite));
    cv::Mat cells = WithoutQuietZone(cellImage);

    const std::vector<QREdgeList>& lists = symbol.rows.lists;
    for (int row = 0; row < cells.rows; ++row) {
        const auto list = std::ranges::lower_bound(lists, symbol.y.CellCentre(row), {}, &QREdgeList::line);
        if (list == lists.end()) break;
        ReadCellRow(*list, symbol.x, cells.ptr(row));
    }
    return cellImage;
}

bool CheckFinderPatterns(const cv::Mat& cellImage, const QRSymbol& symbol) {
    const cv::Mat cells = WithoutQuietZone(cellImage);
    const FinderSide vertical = symbol.x.side;
    const FinderSide horizontal = symbol.y.side;
    return CheckFinderCorner(cells, vertical, horizontal) && CheckFinderCorner(cells, vertical, Opposite(horizontal)) &&
           CheckFinderCorner(cells, Opposite(vertical), horizontal);
}
