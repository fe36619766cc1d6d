#include "sheet/qr/qrcellgrid.h"

#include <cmath>
#include <span>

#include "diagnostics/log.h"
#include "geometry/rounding.h"
#include "sheet/qr/qrrunpattern.h"

namespace {

// A symbol of version v has 4 v + 17 modules a side.
constexpr int kModulesPerVersion = 4;
constexpr int kBaseModules = 17;
constexpr int kMaxVersion = 40;

constexpr int ModulesOfVersion(int version) { return kModulesPerVersion * version + kBaseModules; }

// By how much of a module the modules of two finder patterns differ.
constexpr float kMaxImbalance = 0.25F;
constexpr float kSkewedImbalance = 0.1F;

/// Walks the scan lines from one side of the image.
class LineCursor {
public:
    LineCursor(const QRScanLines& scan, FinderSide from)
        : scan_(scan), step_(from == FinderSide::Near ? 1 : -1), index_(step_ > 0 ? 0 : std::ssize(scan.lists) - 1) {}

    bool IsDone() const { return index_ < 0 || index_ >= std::ssize(scan_.lists); }
    const QREdgeList& List() const { return scan_.lists[index_]; }
    void Advance() { index_ += step_; }

    /// Like Advance, but the line in the middle of the image is the last.
    void AdvanceWithinHalf() { index_ = List().line == scan_.length / 2 ? -1 : index_ + step_; }

private:
    const QRScanLines& scan_;
    ptrdiff_t step_;
    ptrdiff_t index_;
};

/// A scan line with a finder pattern at each end.
struct CentreLine {
    QRExtent extent;
    float cellSize;   ///< The mean of the two patterns'.
    float imbalance;  ///< Their difference.
};

/// How a scan line reads as the timing pattern, which alternates module by module.
struct TimingScore {
    int modules = 2 * kFinderModules;
    int singleRuns = 0;
    int badRuns = 0;

    bool Beats(const TimingScore& other) const {
        return singleRuns > other.singleRuns || (singleRuns == other.singleRuns && badRuns < other.badRuns);
    }
};

TimingScore ScoreTimingLine(const QREdgeList& list, float cellSize, float tolerance) {
    const std::span between = std::span(list.edges).subspan(1, list.edges.size() - 2);
    TimingScore score;
    float runStart = between.front().position;
    for (const QREdge& edge : between.subspan(1)) {
        const float width = edge.position - runStart;
        const int modules = RoundHalfAwayToInt(width / cellSize);
        const bool isLong = width > (1 + tolerance) * cellSize;
        if (!isLong && width >= (1 - tolerance) * cellSize) {
            ++score.modules;
            ++score.singleRuns;
        } else if (isLong && std::abs(width / cellSize - static_cast<float>(modules)) <= tolerance) {
            score.modules += modules;
        } else {
            ++score.badRuns;
            continue;
        }
        runStart = edge.position;
    }
    return score;
}

/// The size of the symbol that is nearest to a count of modules.
std::optional<int> NearestSymbolSize(int modules) {
    const int version = RoundHalfAwayToInt(static_cast<double>(modules - kBaseModules) / kModulesPerVersion);
    if (modules < ModulesOfVersion(1) || version > kMaxVersion) return std::nullopt;
    return ModulesOfVersion(version);
}

std::optional<CentreLine> AsCentreLine(const QRScanLines& scan, const QREdgeList& list, const QRRunPattern& pattern) {
    if (list.edges.size() < 2 * pattern.RunCount() || !scan.CrossesSymbol(list)) return std::nullopt;
    const std::optional<float> first = pattern.MatchRunPattern(list, LineEnd::Start);
    const std::optional<float> second = pattern.MatchRunPattern(list, LineEnd::End);
    if (!first || !second) return std::nullopt;
    return CentreLine{{list.Start(), list.End()}, (*first + *second) / 2, std::abs(*first - *second)};
}

struct FoundGrid {
    QRCellGrid grid;
    CentreLine centre;

    bool IsSkewed() const { return centre.imbalance > kSkewedImbalance * centre.cellSize; }
};

/// Takes the number of modules from the best timing line between `cursor` and the middle of the image.
std::optional<FoundGrid> FindTimingLine(LineCursor cursor, const CentreLine& centre, FinderSide side, float tolerance) {
    const QRRunPattern outerRing = QRRunPattern::FinderOuter(centre.cellSize, tolerance);
    std::optional<FoundGrid> found;
    TimingScore best;
    for (; !cursor.IsDone(); cursor.AdvanceWithinHalf()) {
        if (!outerRing.MatchRunPatternBothEnds(cursor.List())) continue;
        const TimingScore score = ScoreTimingLine(cursor.List(), centre.cellSize, tolerance);
        const std::optional<int> nCells = NearestSymbolSize(score.modules);
        if (!nCells || (found && !score.Beats(best))) continue;

        best = score;
        found = FoundGrid{{*nCells, centre.extent, side}, centre};
        if (side == FinderSide::Far) {
            Log_printf_("dimension[#Cells:%u CellSize:%G StartPos:%G EndPos:%G]\n", *nCells, found->grid.CellSize(),
                        centre.extent.start, centre.extent.end);
        }
    }
    return found;
}

/// Searches one half of the image and never goes on into the other. Data modules can mimic a second finder pattern,
/// and a search that went on from there would credit this side with the real pair.
std::optional<FoundGrid> SearchHalf(const QRScanLines& scan, FinderSide side, const QRRunPattern& pattern,
                                    float tolerance) {
    for (LineCursor cursor(scan, side); !cursor.IsDone(); cursor.AdvanceWithinHalf()) {
        const std::optional<CentreLine> centre = AsCentreLine(scan, cursor.List(), pattern);
        if (!centre || (side == FinderSide::Near && centre->imbalance > kMaxImbalance * centre->cellSize)) continue;
        return FindTimingLine(cursor, *centre, side, tolerance);
    }
    return std::nullopt;
}

}  // namespace

std::optional<QRCellGrid> DetectCellGrid(const QRScanLines& scan, float cellSizeTolerance) {
    const QRRunPattern finderCenter = QRRunPattern::FinderCenter(cellSizeTolerance);
    const std::optional<FoundGrid> forward = SearchHalf(scan, FinderSide::Near, finderCenter, cellSizeTolerance);
    if (forward && !forward->IsSkewed()) return forward->grid;

    const QRRunPattern pattern =
        forward ? QRRunPattern::FinderOuter(forward->centre.cellSize, cellSizeTolerance) : finderCenter;
    const std::optional<FoundGrid> backward = SearchHalf(scan, FinderSide::Far, pattern, cellSizeTolerance);
    if (backward && (!forward || backward->centre.imbalance <= forward->centre.imbalance)) return backward->grid;
    if (!forward) return std::nullopt;
    return QRCellGrid{forward->grid.nCells, forward->grid.extent, FinderSide::Far};
}

std::optional<QRExtent> DetectFinderPatternEnd(const QRScanLines& scan, FinderSide side, FinderSide crossSide,
                                               float cellSizeTolerance) {
    constexpr int kHitsNeeded = 3;
    const QRRunPattern pattern = QRRunPattern::FinderCenter(cellSizeTolerance);
    const LineEnd end = crossSide == FinderSide::Near ? LineEnd::Start : LineEnd::End;

    int hits = 0;
    for (LineCursor cursor(scan, Opposite(side)); !cursor.IsDone(); cursor.Advance()) {
        const QREdgeList& list = cursor.List();
        if (list.edges.size() < 2 * pattern.RunCount() || !scan.CrossesSymbol(list)) continue;
        hits = pattern.MatchRunPattern(list, end) ? hits + 1 : 0;
        if (hits == kHitsNeeded) return QRExtent{list.Start(), list.End()};
    }
    return std::nullopt;
}
