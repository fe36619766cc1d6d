/*
 * Tells bars of one ink from lines of patches by how much the grey levels change along the band
 * between two neighbouring edge lines. FindBars takes the inside of each band from BandInside, has
 * LevelSpreadAlong measure it and flags the bands with a small spread.
 * DropExtrapolatedCentresOnBars then erases centres on flagged bands. The flags go by index, so
 * both functions need the same `lines` in the same order.
 */
#include "chart/bars.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/log.h"

namespace {

/// The inside of the band between `low` and `high`, from `first` to `last` of the lines across it; empty when the
/// band is too narrow to have one.
cv::Rect BandInside(const LineEquation& low, const LineEquation& high, const LineEquation& first,
                    const LineEquation& last) {
    // The lines may lean, so each is evaluated at the middle of the band, which the intercepts
    // approximate.
    const double middleAlong = (first.intercept + last.intercept) / 2;
    const double middleAcross = (low.At(middleAlong) + high.At(middleAlong)) / 2;
    // Rounds inwards before the margin is added: lines at 100.4 and 140.6 give 101 + 12 = 113 to
    // 140 - 12 = 128, both inclusive.
    const int alongStart = static_cast<int>(std::ceil(first.At(middleAcross))) + kBandInsideMargin;
    const int alongEnd = static_cast<int>(std::floor(last.At(middleAcross))) - kBandInsideMargin;
    const int acrossStart = static_cast<int>(std::ceil(low.At(middleAlong))) + kBandInsideMargin;
    const int acrossEnd = static_cast<int>(std::floor(high.At(middleAlong))) - kBandInsideMargin;
    if (alongStart > alongEnd || acrossStart > acrossEnd) return {};
    const cv::Point start(alongStart, acrossStart);
    const cv::Point end(alongEnd + 1, acrossEnd + 1);
    const bool isRow = low.direction == LineDirection::Horizontal;
    // The points were built with the direction along the band as x; for columns that is the
    // image's y.
    return isRow ? cv::Rect(start, end) : cv::Rect(cv::Point(start.y, start.x), cv::Point(end.y, end.x));
}

}  // namespace

std::optional<double> LevelSpreadAlong(const cv::Mat& image, const cv::Rect& band, Axis along) {
    const cv::Rect inside = band & cv::Rect({}, image.size());
    if (inside.empty()) return std::nullopt;
    cv::Mat levels;
    // Dimension 0 collapses the rows, which leaves one mean per column, and so one per position
    // along X.
    cv::reduce(image(inside), levels, along == Axis::X ? 0 : 1, cv::REDUCE_AVG, CV_64F);
    double darkest = 0;
    double lightest = 0;
    cv::minMaxLoc(levels, &darkest, &lightest);
    return lightest - darkest;
}

std::vector<bool> FindBars(const cv::Mat& image, const LineEquations& lines, const LineEquations& across) {
    // The check keeps the unsigned size from wrapping round when there are no lines.
    std::vector<bool> bars(lines.size() < 2 ? 0 : lines.size() - 1, false);
    // Two lines across enclose a single patch, in which no change of ink could show.
    if (across.size() < 3) return bars;
    const bool isRow = !lines.empty() && lines.front().direction == LineDirection::Horizontal;
    const Axis along = isRow ? Axis::X : Axis::Y;
    bool showsBoundaries = false;
    for (size_t i = 0; i < bars.size(); ++i) {
        const cv::Rect band = BandInside(lines[i], lines[i + 1], across.front(), across.back());
        const std::optional<double> spread = band.empty() ? std::nullopt : LevelSpreadAlong(image, band, along);
        // A band that cannot be measured stays unflagged, and does not count as showing boundaries
        // either.
        if (!spread) continue;
        bars[i] = *spread <= kOneInkSpreadMax;
        showsBoundaries = showsBoundaries || !bars[i];
    }
    // When every measured band is of one ink, nothing proves that the lines across are boundaries,
    // so no band may be called a bar.
    if (!showsBoundaries) return std::vector<bool>(bars.size(), false);
    for (size_t i = 0; i < bars.size(); ++i) {
        if (bars[i])
            Log_printf_("%s lines %zu and %zu bound a bar of one ink, no line of patches.\n",
                        GetLineDirectionName(lines[i].direction), i, i + 1);
    }
    return bars;
}

void DropExtrapolatedCentresOnBars(LineEquations& centres, const LineEquations& lines, const std::vector<bool>& bars) {
    const auto isOnBar = [&](const LineEquation& centre) {
        // Centres that were really detected stay, even on a bar.
        if ((centre.flags & kLineExtrapolated) == 0) return false;
        for (size_t i = 0; i < bars.size() && i + 1 < lines.size(); ++i) {
            if (bars[i] && lines[i].intercept < centre.intercept && centre.intercept < lines[i + 1].intercept) {
                Log_printf_("The extrapolated centre line at %G lies on the bar between lines %zu and %zu.\n",
                            centre.intercept, i, i + 1);
                return true;
            }
        }
        return false;
    };
    std::erase_if(centres, isOnBar);
}
