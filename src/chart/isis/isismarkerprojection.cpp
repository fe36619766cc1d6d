/*
 * Finds diamond-shaped markers in a list of ink widths, one for each pixel row, and discards those
 * of an odd size. The projection is scanned from the bar outwards, each marker's centre is turned
 * back into a sheet row, and the distances between neighbours give the spacing. The odd ones are
 * removed in a separate, later call, so the spacing still rests on all markers found.
 */
#include "chart/isis/isismarkerprojection.h"

#include <algorithm>
#include <optional>
#include <span>

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"

namespace {

using Markers = std::vector<iSisPositioningMarker>;

constexpr int kMaxNoiseWidth = 3;  // pixels
constexpr int kMaxNoiseCount = 7;

// A marker is where the projection is above the edge level. It must rise above the peak level, and the projection
// must fall below the rest level before the next.
constexpr double kEdgeLevel = 0.5 * gl_nIsisMarkerWidth;
constexpr double kPeakLevel = 0.75 * gl_nIsisMarkerWidth;
constexpr double kRestLevel = 0.25 * gl_nIsisMarkerWidth;

int LongestRun(std::span<const uint8_t> row) {
    int longest = 0;
    int previous = 0;
    int runCount = 0;
    for (auto position = row.begin();;) {
        const auto start = std::find_if(position, row.end(), [](uint8_t pixel) { return pixel != 0; });
        if (start == row.end()) return longest;
        // The eighth run makes the whole row 0, even if a long run came before it.
        if (++runCount > kMaxNoiseCount) return 0;
        const int gap = static_cast<int>(start - position);
        position = std::find(start, row.end(), 0);
        int run = static_cast<int>(position - start);
        // Bridged only when both sides are wider than noise: runs of 10 and 8 with a gap of 2
        // count as 20. That sum becomes `previous`, so a chain of breaks adds up.
        if (previous > kMaxNoiseWidth && gap <= kMaxNoiseWidth && run > kMaxNoiseWidth) run += gap + previous;
        longest = std::max(longest, run);
        previous = run;
    }
}

/// The marker from `start` to `end`, both included. Nothing for a shape that is no diamond: a block, or a thin stroke.
std::optional<iSisPositioningMarker> MeasureMarker(std::span<const int> projection, int start, int end) {
    constexpr double kMinFill = 0.15;
    constexpr double kMaxFill = 0.85;
    int width = 0;
    double sum = 0;
    double moment = 0;
    for (int row = start; row <= end; ++row) {
        width = std::max(width, projection[row]);
        sum += projection[row];
        moment += static_cast<double>(row) * projection[row];
    }
    // The row at `end` already lies below the edge level, so the height leaves it out.
    // ScanForMarkers passes only stretches that rise above the peak level, which keeps height and
    // width above 0.
    const int height = end - start;
    if (!IsInRange(kMinFill, sum / height / width, kMaxFill)) return std::nullopt;

    // The tips of a small diamond lie below the edge level, and are a large share of its height.
    const int tipFactor = width / (width - Truncate(kEdgeLevel));
    // The centre is the mean row weighted by ink: rows 10 to 12 with 4, 8 and 4 give 176 / 16 =
    // 11. The factor is an integer division that comes out as 1 or 2: were the edge level 10, a
    // width of 18 would give 18 / 8 = 2, and one of 40 would give 1.
    return iSisPositioningMarker{.y = moment / sum, .width = width, .height = tipFactor * height};
}

Markers ScanForMarkers(std::span<const int> projection) {
    const int size = static_cast<int>(projection.size());
    int row = 0;
    const auto skipWhile = [&](auto holds) {
        while (row < size && holds(projection[row])) ++row;
        return row;
    };

    Markers markers;
    while (row < size) {
        // The four steps share `row`. With levels of 5, 10 and 15, the values 0, 12, 18, 20, 11, 4
        // give start 1 and end 5. A dip to 7 would end the marker too, but no new one could begin
        // until a value fell below 5.
        skipWhile([](int value) { return value >= kRestLevel; });
        const int start = skipWhile([](int value) { return value <= kEdgeLevel; });
        skipWhile([](int value) { return value <= kPeakLevel; });
        const int end = skipWhile([](int value) { return value >= kEdgeLevel; });
        Log_printf_("  posMarker[start:%d end:%d]\n", start, end);
        // A marker still above the edge level at the last row is cut off, so it is dropped.
        if (end == size) break;
        if (const auto marker = MeasureMarker(projection, start, end)) {
            markers.push_back(*marker);
            Log_printf_("    y:%G width:%d height:%d\n", marker->y, marker->width, marker->height);
        }
    }
    return markers;
}

struct ModeMean {
    double mean = 0;
    unsigned count = 0;
};

/// The mean of the values, none of them negative, in the fullest bin and in the bins on either side of it.
ModeMean CalcModeMean(const std::vector<int>& values, int binWidth) {
    if (values.empty()) return {};
    std::vector<int> bins(std::ranges::max(values) / binWidth + 1);
    for (const int value : values) ++bins[value / binWidth];
    const auto fullest = std::ranges::max_element(bins) - bins.begin();

    double sum = 0;
    unsigned count = 0;
    for (const int value : values) {
        // Neighbouring bins count too, as close values can fall on both sides of a bin border.
        // With a bin width of 5, the values 98, 101, 102 and 160 fall in bins 19, 20, 20 and 32;
        // the first three give a mean of about 100.3 and a count of 3.
        if (std::abs(value / binWidth - fullest) > 1) continue;
        sum += value;
        ++count;
    }
    return {sum / count, count};
}

// The vote is the number of distances that agree on the interval. Fewer than two markers give 0
// for both.
MarkerSpacing MeasureSpacing(const Markers& markers) {
    std::vector<int> distances;
    for (size_t i = 1; i < markers.size(); ++i)
        distances.push_back(RoundHalfAwayToInt(markers[i].y - markers[i - 1].y));
    const auto [interval, vote] = CalcModeMean(distances, gl_nIsisMarkerToleranceC);
    return {interval, vote};
}

double UsualSize(const Markers& markers, int iSisPositioningMarker::*size, int tolerance) {
    std::vector<int> sizes;
    for (const iSisPositioningMarker& marker : markers) sizes.push_back(marker.*size);
    return CalcModeMean(sizes, tolerance).mean;
}

std::vector<int> FindOutliers(BarPos barPos, const Markers& markers) {
    const double width = UsualSize(markers, &iSisPositioningMarker::width, gl_nIsisMarkerToleranceA);
    const double height = UsualSize(markers, &iSisPositioningMarker::height, gl_nIsisMarkerToleranceB);
    Log_printf_("  aveW:%G aveH:%G\n", width, height);

    const auto nextToBar = barPos == BarPos::Top ? 0 : std::ssize(markers) - 1;
    std::vector<int> outliers;
    for (int i = 0; i < std::ssize(markers); ++i) {
        if (i != nextToBar && !markers[i].HasAboutSize(width, height)) outliers.push_back(i);
    }
    return outliers;
}

void RemoveOutliers(BarPos barPos, Markers& markers) {
    constexpr size_t kMaxOutliers = 2;
    const std::vector<int> outliers = FindOutliers(barPos, markers);
    // Two odd markers out of 4 are half the list, so none is removed; out of 5, both go.
    if (outliers.size() > kMaxOutliers || 2 * outliers.size() >= markers.size()) return;
    // From the back, so that the smaller indices still point at the right markers.
    for (size_t i = outliers.size(); i-- > 0;) {
        if (barPos == BarPos::Top) Log_printf_("  delte[%zu] ID:%d\n", i, outliers[i]);
        markers.erase(markers.begin() + outliers[i]);
    }
}

}  // namespace

std::vector<int> GetLongestHorizontalRuns(const cv::Mat& binary) {
    const StepScope scope("GetLongestHorizontalRuns", "(image:%dx%d maxNoiseWidth:%d maxNoiseCount:%d)", binary.rows,
                          binary.cols, kMaxNoiseWidth, kMaxNoiseCount);
    std::vector<int> runs(binary.rows);
    for (int y = 0; y < binary.rows; ++y) runs[y] = LongestRun({binary.ptr(y), binary.ptr(y) + binary.cols});
    return runs;
}

iSisPositioningMarkerList ExtractPosMarkersFromVProjImage(BarPos barPos, int projOffset, std::vector<int> projection) {
    constexpr const char* kName = "ExtractPosMarkersFromVProjImage";
    const int size = static_cast<int>(projection.size());
    Log_printf_("%s(barPos:%d projOffset:%d) start\n", kName, static_cast<int>(barPos), projOffset);
    Log_printf_("  thres1:%G thres2:%G thres3:%G numVector:%d\n", kEdgeLevel, kPeakLevel, kRestLevel, size);

    // The scan always starts at the bar.
    const bool isUpward = barPos == BarPos::Bottom;
    if (isUpward) std::ranges::reverse(projection);
    Markers markers = ScanForMarkers(projection);
    if (isUpward) std::ranges::reverse(markers);
    // Undoes the reversal: with 100 rows and an offset of 50, a centre 9.5 rows from the bar end
    // becomes 99 - 9.5 + 50 = 139.5. The list runs from top to bottom for either bar position.
    for (iSisPositioningMarker& marker : markers) marker.y = (isUpward ? size - 1 - marker.y : marker.y) + projOffset;

    const MarkerSpacing spacing = MeasureSpacing(markers);
    Log_printf_("%s -> #Markers:%zu (interval:%G vote:%u)\n", kName, markers.size(), spacing.interval, spacing.vote);
    return {markers, spacing};
}

void AnalyzePositioningMarkerList(BarPos barPos, iSisPositioningMarkerList& list) {
    constexpr size_t kMinMarkers = 3;
    const ResultScope scope("AnalyzePositioningMarkerList", "(#Markers:%zu interval:%G)", list.markers.size(),
                            list.spacing.interval);
    const bool hasEnough = list.markers.size() >= kMinMarkers;
    if (hasEnough) {
        RemoveOutliers(barPos, list.markers);
    } else {
        Log_puts_("Too few markers. (< 3)\n");
    }
    scope.ReturnOk(hasEnough);
}
