/*
 * Measures a box of the sheet as a possible bar. A histogram of the box yields its commonest
 * level, and that tone then drives both the test for solidity and the trimming of the box to the
 * pixels near it. The verdict itself is left to IsBar, which compares the trimmed bar with the
 * ranges returned here.
 */
#include "chart/isis/isisbaranalysis.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>
#include <vector>

#include "geometry/parameters.h"
#include "imaging/imageprojection.h"

namespace {

constexpr int kLevelCount = 256;
constexpr int kToneTolerance = 20;  // grey levels

using LevelCounts = std::array<int, kLevelCount>;

LevelCounts CountLevels(const cv::Mat& grey) {
    LevelCounts counts{};
    for (int y = 0; y < grey.rows; ++y) {
        std::for_each_n(grey.ptr(y), grey.cols, [&](uint8_t level) { ++counts[level]; });
    }
    return counts;
}

/// The pixels from level `first` up to, but without, `end`.
int CountBetween(const LevelCounts& counts, int first, int end) {
    // The end is clamped to no less than `first`, so a reversed range such as 240 to 230 counts as
    // empty instead of running past the array.
    first = std::clamp(first, 0, kLevelCount);
    return std::reduce(counts.begin() + first, counts.begin() + std::clamp(end, first, kLevelCount));
}

bool IsSolidColorArea(const LevelCounts& counts, int tone, int paperWhite) {
    constexpr double kMinSolidShare = 0.7;
    // For tone 30 and paper white 200, levels 10 to 50 count as solid and 180 to 219 as paper.
    // Paper is taken off the total, so a bar in a roomy box can still pass; levels that are
    // neither weigh against it.
    const int solid = CountBetween(counts, tone - kToneTolerance, std::min(paperWhite, tone + kToneTolerance) + 1);
    const int paper =
        CountBetween(counts, std::max(paperWhite - kToneTolerance, tone + kToneTolerance), paperWhite + kToneTolerance);
    return static_cast<double>(solid) / (CountBetween(counts, 0, kLevelCount) - paper) > kMinSolidShare;
}

/// The first and the last position whose sum exceeds `threshold`; both 0 when none does.
std::pair<int, int> FindExtent(const std::vector<int>& sums, int threshold) {
    const auto exceeds = [&](int sum) { return sum > threshold; };
    const auto first = std::ranges::find_if(sums, exceeds);
    if (first == sums.end()) return {0, 0};
    // This search can't fail, since a first position was found. `base()` points one past the
    // match, hence the step back.
    const auto last = std::find_if(sums.rbegin(), sums.rend(), exceeds).base() - 1;
    return {first - sums.begin(), last - sums.begin()};
}

iSisBar TrimToTone(const cv::Mat& sheet, const cv::Rect& box, int tone) {
    // How many pixels of the tone a line must hold to be part of the bar.
    constexpr int kMinAlong = gl_nIsisBarWidthMin;
    constexpr int kMinAcross = static_cast<int>(0.05 * gl_nIsisBarLengthMin);
    const bool isHorizontal = box.width > box.height;

    cv::Mat mask;
    cv::inRange(sheet(box), tone - kToneTolerance, tone + kToneTolerance, mask);
    const ImageProjection projection(mask);
    const auto [left, right] = FindExtent(projection.CalcColumnSums(), isHorizontal ? kMinAcross : kMinAlong);
    const auto [top, bottom] = FindExtent(projection.CalcRowSums(), isHorizontal ? kMinAlong : kMinAcross);
    // The extents are relative to the box, so its corner is added. Both ends are positions inside
    // the bar: columns 3 to 12 give a width of 9, not 10.
    return iSisBar::At({box.x + left, box.y + top, box.x + right, box.y + bottom}, sheet.size());
}

}  // namespace

iSisBarAnalysis AnalyzeBar(const cv::Mat& sheet, const cv::Rect& box, int paperWhite) {
    constexpr iSisBarAnalysis::Range kLength{gl_nIsisBarLengthMin, gl_nIsisBarLengthMax};
    constexpr iSisBarAnalysis::Range kThickness{gl_nIsisBarWidthMin, gl_nIsisBarWidthMax};
    const bool isHorizontal = box.width > box.height;
    const LevelCounts counts = CountLevels(sheet(box));
    // Among equally common levels the darkest wins, because max_element returns the first maximum.
    const int tone = static_cast<int>(std::ranges::max_element(counts) - counts.begin());
    // The ranges follow the direction of the untrimmed box, even if trimming leaves a bar that is
    // longer the other way.
    return {.tone = tone,
            .isSolid = IsSolidColorArea(counts, tone, paperWhite),
            .bar = TrimToTone(sheet, box, tone),
            .widthRange = isHorizontal ? kLength : kThickness,
            .heightRange = isHorizontal ? kThickness : kLength};
}
