/*
 * Decides from one narrow strip whether a chart has a regular row of patches. The chart loses its
 * border, the strip holding the most ink is cut out along the axis, and its grey levels are
 * reduced to a profile with one value per position. The positions where that profile steps become
 * a tally of distances, and the verdict rests on this tally alone. Both axes share the code and
 * differ only in their limits and in the direction of the reduction.
 */
#include "chart/patchpitch.h"

#include <algorithm>
#include <numeric>
#include <opencv2/core.hpp>
#include <vector>

#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/edgeimagebinarization.h"
#include "imaging/imageprojection.h"
#include "imaging/paperwhitebinarization.h"

namespace {

/// In pixels.
struct PitchLimits {
    // Measured across the axis, so it comes from the smallest patch size of the other axis.
    int stripWidth;
    int patchMin;
    int patchMax;
    // Exclusive, and the length of the tally. PopulationOf indexes without a check, so patchMax -
    // 1 + 2 * grid must stay below this, and patchMin must be at least 2 * grid.
    int pitchMax;
    int grid;
};

constexpr PitchLimits kLimitsX = {gl_nPatchHeightMin, gl_nPatchWidthMin, gl_nPatchWidthMax, gl_nPatchPitchWidthMax,
                                  gl_nGridX};
constexpr PitchLimits kLimitsY = {gl_nPatchWidthMin, gl_nPatchHeightMin, gl_nPatchHeightMax, gl_nPatchPitchHeightMax,
                                  gl_nGridY};

/// The chart's image without its border.
cv::Mat InnerRegion(const ChartImageBase& chart) {
    constexpr int kBorder = 5;  // pixels
    const Bounds box = chart.quad.BoundingBox();
    // The box gives only the size; the origin is the image's own corner. A box 10 pixels wide or
    // less leaves nothing, and the result is then an empty Mat.
    const cv::Rect inner(kBorder, kBorder, box.Width() - 2 * kBorder, box.Height() - 2 * kBorder);
    return inner.empty() ? cv::Mat() : chart.image(inner & cv::Rect({}, chart.image.size()));
}

/// The strip along `axis` with the most print in it, and so with the most patches.
cv::Mat FindInkiestStrip(const cv::Mat& region, Axis axis, int width) {
    const uint16_t paperLevel = PaperWhiteBinarization().CalcPaperWhiteThres(region, ThresholdRule::General);
    const std::vector<int> ink =
        ImageProjection(region, 0, cv::saturate_cast<uint8_t>(paperLevel)).CalcSums(OtherAxis(axis));

    // Stays the choice when no strip holds ink, so the region must be broader than `width`, which
    // CheckPatchPitch ensures.
    cv::Range best(0, width);
    int bestInk = 0;
    // Strips overlap by about half, so that a line of patches straddling two of them still falls
    // well within a third: a width of 30 starts at 0, 15, 30.
    for (int start = 0; start + width < std::ssize(ink); start += RoundHalfAwayToInt(width * 0.5)) {
        const int stripInk = std::accumulate(ink.begin() + start, ink.begin() + start + width, 0);
        if (stripInk <= bestInk) continue;
        bestInk = stripInk;
        best = {start, start + width};
    }
    return axis == Axis::X ? region.rowRange(best) : region.colRange(best);
}

/// Where the steps in the grey level of `strip` begin along `axis`.
std::vector<int> FindEdgePositions(const cv::Mat& strip, Axis axis, int width) {
    constexpr int kHalfLag = 2;
    constexpr uint16_t kStepMin = 20;  // grey levels
    cv::Mat1i profile;
    cv::reduce(strip, profile, axis == Axis::X ? 0 : 1, cv::REDUCE_SUM, CV_32S);
    for (int& level : profile) level /= width + 1;

    const int length = static_cast<int>(profile.total());
    cv::Mat1s steps = cv::Mat1s::zeros(axis == Axis::X ? cv::Size(length, 1) : cv::Size(1, length));
    for (int i = kHalfLag; i < length - kHalfLag; ++i) {
        // A sharp step spreads over four neighbouring positions, beginning two before it. That
        // offset is the same at each such edge and cancels out in the distances.
        steps(i) = static_cast<int16_t>(profile(i - kHalfLag) - profile(i + kHalfLag));
    }

    const cv::Mat1b isEdge = EdgeImageBinarization(kStepMin).Exec(steps, Axis::X, 1);
    std::vector<int> positions;
    for (int i = 0; i + 1 < length; ++i) {
        // One position per run of marked pixels, in ascending order, however wide the run is.
        if (isEdge(i) == 0 && isEdge(i + 1) != 0) positions.push_back(i);
    }
    return positions;
}

/// How often each distance between edges occurs. A short one counts only between patches, and directly before one.
std::vector<int> CountPitches(const std::vector<int>& positions, const PitchLimits& limits) {
    std::vector<int> counts(limits.pitchMax);
    bool hasSeenPatch = false;
    for (size_t i = 1; i < positions.size(); ++i) {
        const int pitch = positions[i] - positions[i - 1];
        const bool isPatch = pitch >= limits.patchMin;
        // With patchMin 50, edges at 0, 100, 110 and 210 count 100 twice and 10 once; a further
        // edge at 220 adds nothing, as no patch follows it.
        const bool precedesPatch = i + 1 < positions.size() && positions[i + 1] - positions[i] >= limits.patchMin;
        if ((isPatch || (hasSeenPatch && precedesPatch)) && pitch < limits.pitchMax) ++counts[pitch];
        // Set after the count, and also by a distance too long to be counted.
        hasSeenPatch |= isPatch;
    }
    return counts;
}

struct Population {
    double meanSize = 0;
    int count = 0;
};

Population PopulationOf(const std::vector<int>& counts, int firstSize, int lastSize) {
    Population population;
    double sum = 0;
    for (int size = firstSize; size <= lastSize; ++size) {
        population.count += counts[size];
        sum += size * counts[size];
    }
    if (population.count > 0) population.meanSize = sum / population.count;
    return population;
}

bool IsRegular(const std::vector<int>& counts, int length, const PitchLimits& limits) {
    constexpr double kGapsPerPatchMin = 0.5;
    constexpr double kCoverageMin = 0.8;
    // On a tie the shortest distance wins. With no counts here the peak is patchMin, and an empty
    // population around it fails the first test below.
    const auto commonest = std::max_element(counts.begin() + limits.patchMin, counts.begin() + limits.patchMax);
    const int peak = static_cast<int>(commonest - counts.begin());
    const Population patches = PopulationOf(counts, peak - 2 * limits.grid, peak + 2 * limits.grid);
    const int gapLimit = std::min(RoundHalfAwayToInt(kMaxGapSizeRatio * patches.meanSize), limits.patchMin);
    const Population gaps = PopulationOf(counts, 0, gapLimit - 1);
    return patches.count >= 1 && gaps.count >= kGapsPerPatchMin * patches.count &&
           patches.count > length * kCoverageMin / (patches.meanSize + gaps.meanSize);
}

}  // namespace

bool CheckPatchPitch(const ChartImageBase& chart, Axis axis) {
    const PitchLimits& limits = axis == Axis::X ? kLimitsX : kLimitsY;
    const cv::Mat region = InnerRegion(chart);
    const int length = axis == Axis::X ? region.cols : region.rows;
    const int breadth = axis == Axis::X ? region.rows : region.cols;
    if (region.empty() || breadth <= limits.stripWidth) return false;

    const cv::Mat strip = FindInkiestStrip(region, axis, limits.stripWidth);
    return IsRegular(CountPitches(FindEdgePositions(strip, axis, limits.stripWidth), limits), length, limits);
}
