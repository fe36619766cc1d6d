/*
 * Compares the runs at one end of a scan line with a list of widths in modules. The factories
 * choose the ratios and the allowed module sizes; the matcher takes the module size from the total
 * width and then measures each run against it.
 */
#include "sheet/qr/qrrunpattern.h"

#include <array>
#include <cmath>

namespace {

// The patterns hold only a span of these ratios, so the arrays must have static storage. Each must
// add up to kFinderModules, by which the matcher divides.
constexpr std::array kCenterRatios{1, 1, 3, 1, 1};
constexpr std::array kOuterRatios{kFinderModules};

// Pixels.
constexpr float kMinCellSize = 3;
constexpr float kMaxCellSize = 30;

}  // namespace

QRRunPattern QRRunPattern::FinderCenter(float cellSizeTolerance) {
    return {kCenterRatios, kMinCellSize, kMaxCellSize, cellSizeTolerance};
}

QRRunPattern QRRunPattern::FinderOuter(float cellSize, float cellSizeTolerance) {
    // A `cellSize` of 10 with a tolerance of 0.5 admits modules of 5 to 15 pixels, so a dark run
    // of 35 to 105.
    return {kOuterRatios, (1 - cellSizeTolerance) * cellSize, (1 + cellSizeTolerance) * cellSize, cellSizeTolerance};
}

std::optional<float> QRRunPattern::MatchRunPattern(const QREdgeList& list, LineEnd end) const {
    const size_t edgeCount = RunCount() + 1;
    if (list.edges.size() < edgeCount) return std::nullopt;
    const std::span all(list.edges);
    const std::span edges = end == LineEnd::Start ? all.first(edgeCount) : all.last(edgeCount);

    const float cellSize = (edges.back().position - edges.front().position) / kFinderModules;
    if (cellSize < minCellSize_ || cellSize > maxCellSize_ || edges.front().isRising) return std::nullopt;
    for (size_t i = 0; i < RunCount(); ++i) {
        const float runCellSize = (edges[i + 1].position - edges[i].position) / static_cast<float>(ratios_[i]);
        // The tolerance is relative to the run: at 4 pixels per module and 0.5, a single module
        // may measure 2 to 6 pixels, the triple one 6 to 18.
        if (std::abs(runCellSize / cellSize - 1) > tolerance_) return std::nullopt;
    }
    return cellSize;
}

bool QRRunPattern::MatchRunPatternBothEnds(const QREdgeList& list) const {
    // This asks for 20 edges with the centre pattern and 4 with the outer one, so the 6 or 2 edges
    // matched at each end never overlap.
    return list.edges.size() >= 4 * RunCount() && MatchRunPattern(list, LineEnd::Start) &&
           MatchRunPattern(list, LineEnd::End);
}
