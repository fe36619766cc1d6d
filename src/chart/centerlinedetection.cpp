/*
 * Turns pairs of neighbouring edge lines into centre lines and completes them to an even series.
 * Exec chains the steps: DetectCenterLines pairs the edges, DetectCenterLineInterval estimates the
 * spacing, which is checked against the patch metrics, InterpolateCenterLine closes the gaps, and
 * ExtrapolateCenterLines continues the series to the borders. All of them rely on lines sorted by
 * increasing rho, and keep that order in what they return.
 */
#include "chart/centerlinedetection.h"

#include <algorithm>
#include <numeric>

#include "diagnostics/algoresult.h"
#include "diagnostics/log.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

double MmToBins(double mm) { return mm * kPixelsPerMm * kHoughResRho; }

// Pairs direct neighbours only; one edge line may serve two pairs, as it does between patches that
// touch. Edges at 100 and 140 with a `meanSize` of 38 and a tolerance of 4 differ from it by 2,
// and give a centre at 120.
HoughBins FindCentresOfPairs(std::span<const HoughBin> edgeLines, int meanSize, int tolerance) {
    constexpr int kSizeMin = std::min(gl_nPatchHeightMin, gl_nPatchWidthMin) * kHoughResRho;
    constexpr int kSizeMax = std::min(gl_nPatchHeightMax, gl_nPatchWidthMax) * kHoughResRho;
    HoughBins centres;
    for (size_t i = 0; i + 1 < edgeLines.size(); ++i) {
        const HoughBin& low = edgeLines[i];
        const HoughBin& high = edgeLines[i + 1];
        const int size = high.rho - low.rho;
        const bool matches = std::abs(size - meanSize) <= tolerance;
        Log_printf_("i:%zu Rho(%d %d) delta:%d %s\n", i, low.rho, high.rho, size - meanSize, matches ? "O" : "X");
        // The size limits hold however far the tolerance has grown, so a pair logged as O can
        // still be dropped here.
        if (!matches || size < kSizeMin || size > kSizeMax) continue;
        centres.push_back(
            {(low.theta + high.theta) / 2, (low.rho + high.rho) / 2, (low.votes + high.votes) / 2, kLineCentre});
    }
    return centres;
}

/// The spacing that the metrics suggest, when they can be trusted with it.
std::optional<double> ReferenceInterval(const PatchMetrics& metrics, LineDirection direction) {
    const double patch = MmToBins(metrics.PatchBetween(direction).mean);
    const double gap = MmToBins(metrics.GapBetween(direction).mean);
    // For rows a measured patch height is enough, and a gap of 0 simply adds nothing. Columns need
    // a gap above 0 to give any reference.
    if (direction == LineDirection::Horizontal) {
        return metrics.patchHeight.count != 0 ? std::optional(gap + patch) : std::nullopt;
    }
    // Gaps between the columns count only when the rows have gaps too.
    return gap > 0 ? std::optional(metrics.gapHeight.count != 0 ? gap + patch : patch) : std::nullopt;
}

// Without a reference the measured interval passes unchecked. With a reference of 100, an interval
// of 120 stays, while 160 is replaced by 100.
double PlausibleInterval(double interval, std::optional<double> reference) {
    constexpr double kRatioMin = 0.8;
    constexpr double kRatioMax = 1.5;
    const bool isFarOff = reference && (interval < kRatioMin * *reference || interval > kRatioMax * *reference);
    return isFarOff ? *reference : interval;
}

/// Appends the lines that are missing between the last of `lines` and `next`, which is source line `index` + 1.
void FillGap(HoughBins& lines, const HoughBin& next, double interval, size_t index) {
    // A copy, since push_back below may move the elements that a reference would point to.
    HoughBin line = lines.back();
    const double deltaRho = next.rho - line.rho;
    const double deltaTheta = next.theta - line.theta;
    // The number of intervals that the gap spans: 210 at an interval of 100 gives 2, and so one
    // new line. Below one and a half intervals it is at most 1, and the loop adds nothing.
    const int steps = RoundHalfAwayToInt(deltaRho / interval);
    Log_printf_("[%zu] i:%zu Rho:%u deltaRho:%G intervalRatio:%G(->%d) Theta:%u deltaTheta:%G\n", lines.size() - 1,
                index, line.rho, deltaRho, deltaRho / interval, steps, line.theta, deltaTheta);

    // Summed up unrounded and truncated only when stored, so that the errors of several steps do
    // not add up. The new lines share the real distance evenly instead of following the nominal
    // interval.
    double rho = line.rho;
    double theta = line.theta;
    for (int step = 1; step < steps; ++step) {
        rho += 1.0 / steps * deltaRho;
        theta += 1.0 / steps * deltaTheta;
        Log_printf_("[%zu] i:%zu j:%d Rho:%G Theta:%G\n", lines.size(), index, step, rho, theta);
        // An interpolated line borrows the votes of the line before the gap.
        lines.push_back({Truncate(theta), Truncate(rho), line.votes, kLineCentre | kLineInterpolated});
    }
}

}  // namespace

std::optional<CenterLines> CenterLineDetection::Exec(const HoughLineDetection& detector,
                                                     std::span<const HoughBin> edgeLines, const PatchMetrics& metrics,
                                                     const cv::Size& imageSize) {
    constexpr int kImageBorder = 5;  // pixels
    const bool isHorizontal = detector.Direction() == LineDirection::Horizontal;
    const double patchSize = MmToBins(metrics.PatchBetween(detector.Direction()).mean);
    const HoughBins detected = DetectCenterLines(edgeLines, patchSize, isHorizontal ? gl_nLineWidthY : gl_nLineWidthX);
    if (detected.empty()) return std::nullopt;

    // A single line has no distance to measure, and DetectCenterLineInterval needs at least two.
    // The patch size stands in, as if the patches touched, until PlausibleInterval compares it
    // with the reference.
    const double interval = detected.size() == 1 ? patchSize : DetectCenterLineInterval(detected);
    CenterLines centres = InterpolateCenterLine(
        {detected, PlausibleInterval(interval, ReferenceInterval(metrics, detector.Direction()))});
    if (isHorizontal) {
        Log_printf_("meanRailInterval: %G(rho) %G(px)\n", centres.interval, centres.interval / kHoughResRho);
    }

    // Half the image without its borders, converted to bins: a height of 1010 pixels leaves (1010
    // - 10) / 2 = 500 pixels on either side of the centre. Horizontal lines follow each other down
    // the height, vertical ones along the width.
    const int reach = ((isHorizontal ? imageSize.height : imageSize.width) - 2 * kImageBorder) / 2 * kHoughResRho;
    ExtrapolateCenterLines(centres, detector.CentreRho() - reach, detector.CentreRho() + reach);
    return centres;
}

HoughBins DetectCenterLines(std::span<const HoughBin> edgeLines, double dMeanSize, int defThresh) {
    constexpr const char* kName = "DetectCenterLines";
    constexpr int kPasses = 3;
    Log_printf_("%s start (#EdgeLines:%zu dMeanSize:%G defThresh:%d)\n", kName, edgeLines.size(), dMeanSize, defThresh);
    HoughBins centres;
    for (int pass = 0; pass < kPasses && edgeLines.size() >= 2 && centres.empty(); ++pass) {
        // The strictest tolerance that yields a line ends the loop, so looser passes cannot add
        // doubtful pairs to good ones. A `defThresh` of 4 gives 4, 8 and 12.
        const int tolerance = (pass + 1) * defThresh;
        Log_printf_("dMeanSize:%d thresh:%d\n", Truncate(dMeanSize), tolerance);
        centres = FindCentresOfPairs(edgeLines, Truncate(dMeanSize), tolerance);
        Log_printf_("iteration:%u thresh:%d #CenterLines:%zu\n", pass, tolerance, centres.size());
    }
    Log_printf_("%s(#EdgeLines:%zu) -> #CenterLines:%zu\n", kName, edgeLines.size(), centres.size());
    return centres;
}

double DetectCenterLineInterval(std::span<const HoughBin> centerLines) {
    constexpr const char* kName = "DetectCenterLineInterval";
    constexpr int kWindowWidth = 2;  // bins
    Log_printf_("%s start (#CenterLines:%zu)\n", kName, centerLines.size());
    std::vector<int> distances;
    for (size_t i = 1; i < centerLines.size(); ++i) distances.push_back(centerLines[i].rho - centerLines[i - 1].rho);

    // A histogram of the distances, long enough for the largest. Distances of 50, 51, 52 and 90
    // fall into windows 25, 25, 26 and 45. Window 25 is the fullest, so 90 is dropped and the mean
    // is 51. On a tie the shorter distance wins. A negative distance, from unsorted lines, would
    // index before the start.
    std::vector<int> windows(std::ranges::max(distances) / kWindowWidth + 1);
    for (const int distance : distances) ++windows[distance / kWindowWidth];
    const auto fullest = std::ranges::max_element(windows) - windows.begin();

    // The mean takes in the windows on either side.
    std::erase_if(distances, [&](int distance) { return std::abs(distance / kWindowWidth - fullest) > 1; });
    Log_printf_("%s -> %s\n", kName, GetAlgoResultName(AlgoResult::SUCCESS));
    // The fullest window holds at least one distance, so the divisor is not 0.
    return std::accumulate(distances.begin(), distances.end(), 0.0) / static_cast<double>(distances.size());
}

CenterLines InterpolateCenterLine(const CenterLines& source) {
    constexpr const char* kName = "InterpolateCenterLine";
    Log_printf_("%s(#srcCenterLines:%zu meanInterval:%G)\n", kName, source.lines.size(), source.interval);
    CenterLines filled = {{}, source.interval};
    HoughBins& lines = filled.lines;
    for (size_t i = 0; i < source.lines.size(); ++i) {
        // Must run before the source line itself is appended, because it measures from the last
        // line in the list, which at this point is the previous source line.
        if (i > 0) FillGap(lines, source.lines[i], source.interval, i - 1);
        lines.push_back(source.lines[i]);
    }
    if (lines.size() >= 2) {
        // The whole span divided by the number of gaps: lines at 0, 100 and 310 with an interval
        // of 100 gain one at 205, and the interval becomes 310 / 3, about 103.3.
        filled.interval = (lines.back().rho - lines.front().rho) / static_cast<double>(lines.size() - 1);
        Log_printf_("meanInterval revised: %G -> %G\n", source.interval, filled.interval);
    }
    Log_printf_("%s -> #Interpolated:%zu\n", kName, lines.size() - source.lines.size());
    return filled;
}

void ExtrapolateCenterLines(CenterLines& centres, int lowBound, int highBound) {
    constexpr double kOverhang = 0.3;  // The share of an interval by which the last patch may cross a bound.
    constexpr LineFlags kFlags = kLineCentre | kLineExtrapolated;
    HoughBins& lines = centres.lines;
    const double interval = centres.interval;
    // An interval of 0 would lead to a division by zero below.
    if (lines.empty() || interval <= 0) return;
    const auto linesWithin = [&](int room) {
        // A line needs half an interval of room for its patch, of which 0.3 may overhang. At an
        // interval of 100, a room of 330 holds 3 lines, but 210 holds only 1, as the second would
        // lie 10 from the bound instead of 20. A negative room gives no line.
        return Truncate((room + kOverhang * interval - 0.5 * interval) * (1 / interval));
    };

    // Copies again, since the insertions move the elements. Each new position is counted from
    // these originals, so truncation does not build up.
    const HoughBin first = lines.front();
    const HoughBin last = lines.back();
    for (int step = 1; step <= linesWithin(first.rho - lowBound); ++step) {
        // Zero votes, as no edge supports these lines. Inserting each at the front keeps rho
        // increasing.
        lines.insert(lines.begin(), {first.theta, Truncate(first.rho - step * interval), 0, kFlags});
    }
    for (int step = 1; step <= linesWithin(highBound - last.rho); ++step) {
        lines.push_back({last.theta, Truncate(last.rho + step * interval), 0, kFlags});
    }
}
