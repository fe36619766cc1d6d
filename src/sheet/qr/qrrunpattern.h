// How a finder pattern of a QR symbol (ISO/IEC 18004) looks on a scan line: a ratio of dark and light runs.
#pragma once

#include <optional>
#include <span>

#include "sheet/qr/qredges.h"

/// The side of a finder pattern, in modules.
constexpr int kFinderModules = 7;

enum class LineEnd { Start, End };

class QRRunPattern {
public:
    /// 1:1:3:1:1, through the middle of a finder pattern.
    static QRRunPattern FinderCenter(float cellSizeTolerance);

    /// One dark run along the outer ring of a finder pattern whose modules measure about `cellSize` pixels.
    static QRRunPattern FinderOuter(float cellSize, float cellSizeTolerance);

    size_t RunCount() const { return ratios_.size(); }

    /// The size of a module in pixels, when the pattern lies at that end of `list`.
    std::optional<float> MatchRunPattern(const QREdgeList& list, LineEnd end) const;

    bool MatchRunPatternBothEnds(const QREdgeList& list) const;

private:
    QRRunPattern(std::span<const int> ratios, float minCellSize, float maxCellSize, float tolerance)
        : ratios_(ratios), minCellSize_(minCellSize), maxCellSize_(maxCellSize), tolerance_(tolerance) {}

    std::span<const int> ratios_;  ///< In modules, beginning with a dark run.
    float minCellSize_;
    float maxCellSize_;
    float tolerance_;
};
