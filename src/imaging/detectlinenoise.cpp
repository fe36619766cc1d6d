/*
 * Judges each column of a scan by the rows at its top, in two separate jobs. Calibration averages
 * the unsaturated pixels of each column and scales the whole column towards the common average.
 * Detection needs ExtractShadingAreaEx to succeed first; ExtractInvalidPixels then flags the
 * columns with too many stray pixels, joins neighbours into ranges, widens these over their flanks
 * and looks for a second tier. The shading area shares the scan's pixels, so a change made to them
 * in between, calibration included, shows in the result.
 */
#include "imaging/detectlinenoise.h"

#include <algorithm>
#include <numeric>
#include <opencv2/core/utility.hpp>

#include "diagnostics/log.h"
#include "geometry/parameters.h"
#include "imaging/detectlinenoiselog.h"
#include "imaging/parallelblocks.h"
#include "imaging/utilfuncs.h"

namespace {

constexpr int kCalibrationRowCount = MmToPixels(5);

constexpr int kMinDeviation = 10;       ///< In grey levels: a pixel this far from the average is noise.
constexpr double kMaxNoiseShare = 0.1;  ///< A column with more noise pixels than this is spoiled.

// A second tier is looked for in ranges of these widths, and begins with a jump of this many grey levels.
constexpr int kTierRangeWidthMin = 5;
constexpr int kTierRangeWidthMax = 10;
constexpr int kMinTierJump = 10;

// Calibration.

/// The pixels that are not saturated.
struct PixelTally {
    unsigned sum = 0;
    unsigned count = 0;

    // Rounds to the nearest level: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3. A column with
    // only saturated pixels counts as white, which also avoids a division by zero.
    unsigned Average() const { return count == 0 ? kWhite : (sum + count / 2) / count; }
    PixelTally operator+(const PixelTally& other) const { return {sum + other.sum, count + other.count}; }
};

std::vector<PixelTally> TallyColumns(const cv::Mat& cis) {
    std::vector<PixelTally> columns(cis.cols);
    for (int y = 0; y < std::min(cis.rows, kCalibrationRowCount); ++y) {
        const uint8_t* row = cis.ptr(y);
        for (int x = 0; x < cis.cols; ++x) {
            if (row[x] != kWhite) columns[x] = columns[x] + PixelTally{row[x], 1};
        }
    }
    return columns;
}

/// No gain brings a dead column back; it is left to the line-noise repair.
float CalcGain(unsigned average, unsigned target) {
    return average == 0 ? 1.0F : static_cast<float>(target) / static_cast<float>(average);
}

void ApplyGains(cv::Mat& cis, const float* gains) {
    const int width = cis.cols;
    ParallelFor({0, cis.rows}, [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            uint8_t* row = cis.ptr(y);
#pragma omp simd
            for (int x = 0; x < width; ++x) {
                // A pixel of 240 with a gain of 1.1 scales to 264 and is held at 254, because 255
                // is kept for pixels that were saturated from the start. Adding 0.5 before the cut
                // rounds to nearest, as no value is negative.
                const int scaled =
                    static_cast<int>(static_cast<float>(row[x]) * gains[x] + 0.5F);  // NOLINT(*-roundings)
                const int limited = scaled < kWhite ? scaled : kWhite - 1;
                row[x] = static_cast<uint8_t>(row[x] == kWhite ? kWhite : limited);
            }
        }
    });
}

// Spoiled columns.

std::vector<int> CalcColumnSums(const cv::Mat& grey) {
    cv::Mat1i sums;
    cv::reduce(grey, sums, 0, cv::REDUCE_SUM, CV_32S);
    return {sums.begin(), sums.end()};
}

std::vector<int> CountNoisePixels(const cv::Mat& grey, int average) {
    std::vector<int> counts(grey.cols);
    for (int y = 0; y < grey.rows; ++y) {
        const uint8_t* row = grey.ptr(y);
        for (int x = 0; x < grey.cols; ++x) counts[x] += std::abs(row[x] - average) >= kMinDeviation ? 1 : 0;
    }
    return counts;
}

/// Follows the falling counts outward from `column`, and stops short of their minimum.
int GrowOverFlank(const std::vector<int>& counts, int column, int step) {
    // With counts of 50, 30, 10, 0, 0 going outward from the column, the walk ends on the 10. The
    // 0 beside it is the minimum and stays outside, to serve as the nearest good column.
    const auto fallsBehind = [&](int x) {
        return x + step >= 0 && x + step < std::ssize(counts) && counts[x + step] < counts[x];
    };
    // The loop looks one column ahead, so without this check it could step over a neighbour with a
    // higher count.
    if (!fallsBehind(column)) return column;
    while (fallsBehind(column + step)) column += step;
    return column;
}

NoiseLineRange GrowRange(const std::vector<int>& counts, int firstNoisy, int lastNoisy) {
    const int first = GrowOverFlank(counts, firstNoisy, -1);
    const int last = GrowOverFlank(counts, lastNoisy, +1);
    // At the left border first - 1 is -1, which equals kNoColumn. If the range covers the full
    // width, validLeft becomes 0 and validRight stays kNoColumn.
    NoiseLineRange range{first, last, first - 1, last + 1 < std::ssize(counts) ? last + 1 : kNoColumn};
    if (range.validLeft == kNoColumn) {
        range.validLeft = std::max(range.validRight, 0);
    } else if (range.validRight == kNoColumn) {
        range.validRight = range.validLeft;
    }
    return range;
}

/// The tier runs from the first jump of the column averages to where they turn back.
void FindSecondTier(NoiseLineRange& range, const std::vector<int>& columnAverages) {
    if (range.Width() < kTierRangeWidthMin || range.Width() > kTierRangeWidthMax) return;
    const auto delta = [&](int x) { return columnAverages[x] - columnAverages[x - 1]; };

    // Starts at the second column, so that the first difference lies within the range. At the
    // right border validRight is left of the range, so the search ends at once and no tier is
    // found.
    int jump = range.noiseFirst + 1;
    while (jump <= range.validRight && std::abs(delta(jump)) < kMinTierJump) ++jump;
    if (jump > range.validRight) return;
    range.tierFirst = jump;

    // A flat step counts as not rising, so it continues a fall but ends a rise. With averages of
    // 200, 195, 180, 178, 190 from column 10 on, the jump is at 12 (-15) and the turn at 14 (+12),
    // which gives the tier 12-14.
    int turn = jump + 1;
    while (turn <= range.validRight && (delta(turn) > 0) == (delta(jump) > 0)) ++turn;
    if (turn > range.validRight) return;
    range.tierLast = turn;
    Log_printf_("TwoTierNoise: %d-%d(%d)\n", jump, turn, turn - jump + 1);
    Log_printf_("delta:%d delta2:%d\n", delta(jump), delta(turn));
}

/// Marks the flanks of each range in `isNoisy` too.
NoiseLineRanges CollectRanges(std::vector<bool>& isNoisy, const std::vector<int>& counts,
                              const std::vector<int>& columnAverages) {
    NoiseLineRanges ranges;
    const auto width = static_cast<int>(counts.size());
    for (int x = 0; x < width; ++x) {
        if (!isNoisy[x]) continue;
        int lastNoisy = x;
        while (lastNoisy + 1 < width && isNoisy[lastNoisy + 1]) ++lastNoisy;

        NoiseLineRange range = GrowRange(counts, x, lastNoisy);
        std::fill_n(isNoisy.begin() + range.noiseFirst, range.Width(), true);
        FindSecondTier(range, columnAverages);
        Log_printf_("Invalid:%d-%d Nearest:%d-%d TwoTier:(%d %d)\n", range.noiseFirst, range.noiseLast, range.validLeft,
                    range.validRight, range.tierFirst, range.tierLast);
        ranges.push_back(range);
        // Resumes behind the range. Counts on the right flank only fall, so the growth cannot have
        // swallowed another spoiled column.
        x = range.noiseLast;
    }
    return ranges;
}

NoiseLineRanges FindNoiseLines(const cv::Mat& shading) {
    std::vector<int> columnAverages = CalcColumnSums(shading);
    // Must come before the loop below, which turns the column sums into averages in place.
    const auto average =
        static_cast<int>(std::reduce(columnAverages.begin(), columnAverages.end(), size_t{0}) / shading.total());
    for (int& sum : columnAverages) sum /= shading.rows;
    Log_printf_("ShadingAreaAverage: %u\n", average);

    const std::vector<int> counts = CountNoisePixels(shading, average);
    DumpNoisePixelCountDistribution(counts);
    // Cut to a whole number: 47 rows allow 4 stray pixels, and the fifth spoils the column.
    const auto maxCount = static_cast<int>(shading.rows * kMaxNoiseShare);
    std::vector<bool> isNoisy(counts.size());
    std::transform(counts.begin(), counts.end(), isNoisy.begin(), [&](int count) { return count > maxCount; });
    DumpNoiseLines(isNoisy);

    NoiseLineRanges ranges = CollectRanges(isNoisy, counts, columnAverages);
    DumpNoiseLines(isNoisy);
    DumpNoiseLineRanges(ranges);
    return ranges;
}

}  // namespace

void DetectLineNoise::CalibrateCisImage(cv::Mat& cis) {
    constexpr const char* kName = "DetectLineNoise::CalibrateCisImage";
    Log_printf_("%s start\n", kName);
    const std::vector<PixelTally> columns = TallyColumns(cis);
    const PixelTally all = std::accumulate(columns.begin(), columns.end(), PixelTally{});
    // Without an unsaturated pixel there is nothing to measure by, so the image stays as it is.
    if (all.count == 0) return;
    Log_printf_("average[all] %u/%u = %d\n", all.sum, all.count, all.Average());

    std::vector<float> columnGains(columns.size());
    std::ranges::transform(columns, columnGains.begin(),
                           [&](const PixelTally& column) { return CalcGain(column.Average(), all.Average()); });
    ApplyGains(cis, columnGains.data());
    Log_printf_("%s end\n", kName);
}

int DetectLineNoise::ShadingAreaHeight() { return MmToPixelsCeil(gl_dShadingHeightMin); }

AlgoResult DetectLineNoise::ExtractShadingAreaEx(const cv::Mat& cis) {
    const int height = ShadingAreaHeight();
    Log_printf_("Shading Area Height (gl_dShadingHeightMin): %Gmm (%dpx)\n", gl_dShadingHeightMin, height);
    const bool fits = cis.cols > 0 && cis.rows >= height;
    // On failure an area taken earlier stays in place.
    if (fits) shadingImage_ = cis.rowRange(0, height);
    const AlgoResult result = fits ? AlgoResult::SUCCESS : AlgoResult::FAILURE;
    Log_printf_("%s -> %s\n", "DetectLineNoise::ExtractShadingAreaEx", GetAlgoResultName(result));
    return result;
}

NoiseLineRanges DetectLineNoise::ExtractInvalidPixels() const {
    constexpr const char* kName = "DetectLineNoise::ExtractInvalidPixels";
    Log_printf_("%s start (shadingImage[rows:%d cols:%d])\n", kName, shadingImage_.rows, shadingImage_.cols);
    // Without a shading area the list is empty. FindNoiseLines divides by the rows and pixels of
    // its image, so it must not get an empty one.
    NoiseLineRanges noiseLines = shadingImage_.empty() ? NoiseLineRanges() : FindNoiseLines(shadingImage_);
    Log_printf_("%s end\n", kName);
    return noiseLines;
}
