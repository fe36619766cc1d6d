/*
 * Finds, for each reference grid of densities, the detected patch list that shows the same
 * colours, and with it the rotation of the sheet and the side of an iSis bar. Match goes through
 * the references in order; for each, MatchArea tries the remaining lists in every rotation and bar
 * side that fits their shape. The trials are rated by the spread of the density differences,
 * sigma. `orientation_` and `isRotationDecided_` carry knowledge from one area to the next: once
 * the rotation is decided, later areas are tried only at that one. A matched list loses its bar
 * and leaves the candidates.
 */
#include "sheet/densitymatcher.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <opencv2/imgproc.hpp>

#include "diagnostics/log.h"
#include "diagnostics/sdklog.h"
#include "geometry/rounding.h"
#include "imaging/patchdensities.h"

namespace {

constexpr const char* kName = "PatchPosExtractor::EvaluateConfidenceCombine";

constexpr int kMedianAperture = 5;
// The order matters: among rotations with equal sigma the earliest here wins, so upright is
// preferred, then upside down.
constexpr std::array kRotations{0, 180, 90, 270};

/// The rows or columns that a bar adds to an area.
constexpr uint32_t kBarLines = 2;

// Standard deviations of the differences, in grey levels.
constexpr int kNoSigma = 256;
// From this sigma on, even the best rotation does not count as a match.
constexpr int kMatchingSigmaLimit = 50;
// Differences below this are not taken as proof of one orientation over another.
constexpr int kSignificantSigma = 10;

/// The sides on which `list` must lose a bar to have the shape of the turned area.
std::vector<BarSide> BarsThatFit(const VQ::PatchList& list, const ZR5_AreaLayout& layout, int rotation) {
    const bool isSideways = rotation % 180 != 0;
    // The layout as it appears in the scan: 10 rows by 20 columns turned by 90 degrees are 20 rows
    // by 10 columns. A list of 22 rows and 10 columns then fits with a bar at the top or bottom.
    // The 64-bit type keeps the addition of `kBarLines` from wrapping.
    const uint64_t rows = isSideways ? layout.columns : layout.rows;
    const uint64_t cols = isSideways ? layout.rows : layout.columns;
    if (rows == 0 || cols == 0) return {};
    if (list.cols == cols && list.rows == rows) return {BarSide::None};
    if (list.cols == cols && list.rows == rows + kBarLines) return {BarSide::Top, BarSide::Bottom};
    if (list.cols == cols + kBarLines && list.rows == rows) return {BarSide::Left, BarSide::Right};
    return {};
}

void ShiftOutline(VQ::PatchList& list, const cv::Point2f& shift) {
    Quad& outline = list.rect_;
    for (cv::Point* corner : {&outline.lt, &outline.rt, &outline.lb, &outline.rb}) {
        *corner = TruncatePoint(cv::Point2f(*corner) + shift);
    }
}

/// The outline follows the first patch, from which the area's place is reckoned.
VQ::PatchList WithoutBar(VQ::PatchList list, BarSide bar) {
    // `list` is a copy, so the candidate itself keeps its bar for the next trial. Removing the
    // last rows or columns leaves the first patch in place, and the outline needs no shift.
    switch (bar) {
        case BarSide::None: break;
        case BarSide::Bottom: list.DeleteTwoEdgeRows(VQ::Edge::Last); break;
        case BarSide::Right: list.DeleteTwoEdgeCols(VQ::Edge::Last); break;
        case BarSide::Top:
            list.DeleteTwoEdgeRows(VQ::Edge::First);
            // With rows 35 pixels apart the first remaining patch lies 70 pixels lower, and the
            // outline moves down by as much.
            ShiftOutline(list, {0, kBarLines * list.intervalY.average});
            break;
        case BarSide::Left:
            list.DeleteTwoEdgeCols(VQ::Edge::First);
            ShiftOutline(list, {kBarLines * list.intervalX.average, 0});
            break;
    }
    return list;
}

/// An upright iSis chart has its bar at the top, and a side's value is the rotation that takes the bar there.
Orientation OrientationOfBar(BarSide bar) { return {static_cast<int>(bar) % 360, bar}; }

const char* BarRemark(BarSide bar) {
    switch (bar) {
        case BarSide::Top: return ", iSis bar top";
        case BarSide::Bottom: return ", iSis bar bottom";
        case BarSide::Left: return ", iSis bar left";
        case BarSide::Right: return ", iSis bar right";
        case BarSide::None: break;
    }
    return "";
}

}  // namespace

DensityGrid RotateDensityGrid(const DensityGrid& grid, const ZR5_AreaLayout& layout, int angle) {
    if (angle == 0) return grid;
    // A grid that does not fill the layout cannot be turned and gives an empty one. At angle 0 the
    // grid has already been returned without this test.
    if (grid.empty() || grid.size() != uint64_t{layout.rows} * layout.columns) return {};
    // At 90 degrees the rows 1 2 3 and 4 5 6 become 3 6, 2 5 and 1 4. The last branch takes 270.
    const cv::RotateFlags turn = angle == 90    ? cv::ROTATE_90_COUNTERCLOCKWISE
                                 : angle == 180 ? cv::ROTATE_180
                                                : cv::ROTATE_90_CLOCKWISE;
    cv::Mat1f rotated;
    // The vector is viewed as a matrix with the layout's rows, without copying, and the result is
    // read back row by row.
    cv::rotate(cv::Mat(grid).reshape(1, static_cast<int>(layout.rows)), rotated, turn);
    return {rotated.begin(), rotated.end()};
}

DensityMatch DensityMatcher::Match(const ZR5_ChartCoordinate& definition, std::span<const DensityGrid> references,
                                   PatchLists cisLists) {
    SDKLOG_printf("%s start\n", kName);
    // State from an earlier call is dropped, so the same matcher can be used again.
    orientation_ = {};
    isRotationDecided_ = false;
    matched_.clear();

    const AlgoResult result = MatchAreas(definition, references, cisLists);
    std::printf("%s: detected rotation: %d, bar: %d \n", kName, orientation_.rotation,
                static_cast<int>(orientation_.bar));
    std::printf("%s -> %s\n", kName, GetAlgoResultName(result));
    // On failure too, the lists matched up to then are handed over together with the orientation
    // known so far.
    return {result, orientation_, std::move(matched_)};
}

AlgoResult DensityMatcher::MatchAreas(const ZR5_ChartCoordinate& definition, std::span<const DensityGrid> references,
                                      PatchLists& cisLists) {
    if (cisLists.empty()) return AlgoResult::THERE_IS_NO_DATA;
    // Each reference uses up one list, so there must be at least as many lists as references;
    // surplus lists are allowed.
    if (cisLists.size() < references.size()) return AlgoResult::AREA_NOT_FOUND;
    // Keeps `area` within the definition's layouts in the loop below.
    if (references.size() > std::min<uint32_t>(definition.allAreaCount, AREA_MAX)) return AlgoResult::INVALID_PARAMETER;

    // Filtered once for all trials, which read `smoothed_` and not the original image.
    if (!references.empty()) cv::medianBlur(cisImage_, smoothed_, kMedianAperture);
    for (size_t area = 0; area < references.size(); ++area) {
        std::printf("%s: refAreaNo #%zu\n", kName, area);
        std::printf("%s: cisArea size: %zu\n", kName, cisLists.size());
        const AlgoResult result = MatchArea(definition.areaLayout[area], references[area], cisLists);
        if (result != AlgoResult::SUCCESS) return result;
    }
    return AlgoResult::SUCCESS;
}

/// Moves the first of `cisLists` that matches to the result.
AlgoResult DensityMatcher::MatchArea(const ZR5_AreaLayout& layout, const DensityGrid& reference, PatchLists& cisLists) {
    for (int index = 0; index < std::ssize(cisLists); ++index) {
        std::printf("%s: cisAreaNo #%d\n", kName, index);
        const Trials trials = TryOrientations(layout, reference, cisLists[index]);
        // TryOrientations stops at a trial without data, so such a trial can only be the last. It
        // ends the whole match instead of moving on to the next list.
        if (!trials.empty() && trials.back().result == AlgoResult::THERE_IS_NO_DATA) return trials.back().result;

        const std::optional<Trial> match =
            isRotationDecided_ ? JudgeAtKnownRotation(trials) : JudgeAndDecideRotation(trials);
        if (!match) continue;
        std::printf("%s: adding area #%d\n", kName, index);
        // The copy must be made before the erase, after which `index` would mean the following
        // list. As lists are added when their reference is matched, the result has the order of
        // the references.
        matched_.push_back(WithoutBar(cisLists[index], match->orientation.bar));
        std::printf("%s: removing area #%d\n", kName, index);
        cisLists.erase(cisLists.begin() + index);
        return AlgoResult::SUCCESS;
    }
    return AlgoResult::TM_DENSITY_MISMATCH;
}

/// Ends with the first trial that had nothing to compare.
DensityMatcher::Trials DensityMatcher::TryOrientations(const ZR5_AreaLayout& layout, const DensityGrid& reference,
                                                       const VQ::PatchList& list) const {
    Trials trials;
    for (const int rotation : kRotations) {
        // Once decided, the rotation holds for the whole sheet, and the other three are skipped.
        if (isRotationDecided_ && rotation != orientation_.rotation) continue;
        for (const BarSide bar : BarsThatFit(list, layout, rotation)) {
            // The reference is turned to the scan, not the other way round, so the list and the
            // image keep their coordinates.
            const Trial trial = EvaluateConfidenceDensity(
                {rotation, bar}, RotateDensityGrid(reference, layout, rotation), WithoutBar(list, bar));
            std::printf("Evaluate rotation %d deg -> %s, sigma: %d%s\n", rotation, GetAlgoResultName(trial.result),
                        trial.sigma, BarRemark(bar));
            trials.push_back(trial);
            if (trial.result == AlgoResult::THERE_IS_NO_DATA) return trials;
        }
    }
    return trials;
}

DensityMatcher::Trial DensityMatcher::EvaluateConfidenceDensity(const Orientation& orientation,
                                                                const DensityGrid& reference,
                                                                const VQ::PatchList& cisList) const {
    const char* name = "PatchPosExtractor::EvaluateConfidenceDensity";
    Log_printf_("%s start\n", name);
    const DensityDiffStats stats = ComparePatchDensities(GetPatchDensities({&cisList, 1}, smoothed_), reference, {});

    AlgoResult result = stats.mismatch2 == 0 ? AlgoResult::SUCCESS : AlgoResult::TM_DENSITY_MISMATCH;
    // Must follow the line above: with nothing compared there are no mismatches either, which
    // would otherwise pass as success.
    if (stats.total == 0) result = AlgoResult::THERE_IS_NO_DATA;
    std::printf("%s -> %s, mismatch %u, sigma %.2f\n", name, GetAlgoResultName(result), stats.mismatch2, stats.sigma);
    return {orientation, result, Truncate(stats.sigma)};
}

std::optional<DensityMatcher::Trial> DensityMatcher::JudgeAtKnownRotation(const Trials& trials) const {
    if (trials.empty()) return std::nullopt;
    // The decided bar side may not be among the trials, as when this area has no bar; then the
    // last trial is judged.
    const Trial trial = InDecidedOrientation(trials).value_or(trials.back());
    // With the rotation known, the density comparison itself must succeed. While it is still open,
    // JudgeAndDecideRotation goes by sigma alone.
    return trial.result == AlgoResult::SUCCESS ? std::optional(trial) : std::nullopt;
}

std::optional<DensityMatcher::Trial> DensityMatcher::JudgeAndDecideRotation(const Trials& trials) {
    // A rotation without a trial gets `kNoSigma`, so it loses to any that matches and is left out
    // of the maximum below.
    const auto sigmaAt = [&](int rotation) {
        const std::optional<Trial> trial = BestAt(trials, rotation);
        return trial ? trial->sigma : kNoSigma;
    };
    std::printf("sigma0: %d, sigma90: %d, sigma180: %d, sigma270: %d\n", sigmaAt(0), sigmaAt(90), sigmaAt(180),
                sigmaAt(270));
    const int bestRotation = std::ranges::min(kRotations, {}, sigmaAt);
    const int sigmaMin = sigmaAt(bestRotation);
    int sigmaMax = 0;
    for (const int rotation : kRotations) {
        if (sigmaAt(rotation) < kNoSigma) sigmaMax = std::max(sigmaMax, sigmaAt(rotation));
    }
    std::printf("sigma_min: %d, sigma_max: %d\n", sigmaMin, sigmaMax);

    // The sigmas of a list that shows other colours are chance, and say nothing about the rotation.
    if (sigmaMin >= kMatchingSigmaLimit) return std::nullopt;

    // There is always a trial here: without one the minimum would be `kNoSigma`, which the test
    // above has already turned away.
    const Trial winner = *BestAt(trials, bestRotation);
    // Sigmas of 8 and 30 differ by 22 and settle the rotation; 8 and 15 do not. If only one
    // rotation fitted the shape, the difference is 0 and nothing is settled either.
    if (sigmaMax - sigmaMin >= kSignificantSigma) {
        Decide(winner.orientation);
        return winner;
    }
    std::printf("%s: areas: #%zu\n", kName, charts_.count);
    // The position of the only chart's bar settles the rotation for this and later areas. If that
    // orientation was not tried for this list, the best trial still provides the match.
    if (charts_.soleIsisBar != BarSide::None) {
        Decide(OrientationOfBar(charts_.soleIsisBar));
        return InDecidedOrientation(trials).value_or(winner);
    }
    std::printf("rotation is indeterminate\n");
    // `isRotationDecided_` stays false, so the next area tries all rotations again and may still
    // decide.
    orientation_.bar = winner.orientation.bar;
    return winner;
}

/// Of the two sides for a bar, the second must be clearly better.
std::optional<DensityMatcher::Trial> DensityMatcher::BestAt(const Trials& trials, int rotation) {
    std::optional<Trial> best;
    for (const Trial& trial : trials) {
        if (trial.orientation.rotation != rotation) continue;
        // The side tried first is top or left. If it has sigma 30, the other replaces it at 19, as
        // 19 + 10 < 30, but not at 21.
        if (!best || trial.sigma + kSignificantSigma < best->sigma) best = trial;
    }
    return best;
}

void DensityMatcher::Decide(const Orientation& orientation) {
    orientation_ = orientation;
    isRotationDecided_ = true;
}

std::optional<DensityMatcher::Trial> DensityMatcher::InDecidedOrientation(const Trials& trials) const {
    // Rotation and bar must both agree; a trial at the right rotation with the bar on another side
    // is not found.
    const auto trial = std::ranges::find(trials, orientation_, &Trial::orientation);
    return trial != trials.end() ? std::optional(*trial) : std::nullopt;
}
