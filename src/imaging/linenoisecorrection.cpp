/*
 * Repairs an image in one of two ways: when the ranges are dense it blurs the whole image with a
 * median filter, otherwise it turns them into a list of column repairs. That list holds for every
 * row, so the choice of source columns is made once per range and not once per pixel.
 */
#include "imaging/linenoisecorrection.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"

namespace {

/// With more ranges for each column than this, too few good columns are left to repair from.
constexpr double kMaxRangeDensity = 1.0 / 3;
constexpr int kMedianSize = 3;

/// The columns `first` to `last` take the mean of the columns `left` and `right`.
struct Repair {
    int first;
    int last;
    int left;
    int right;
};

std::vector<Repair> PlanRepairs(const NoiseLineRanges& ranges, int narrowWidthMax, int imageWidth) {
    std::vector<Repair> repairs;
    for (const NoiseLineRange& range : ranges) {
        if (range.Width() <= narrowWidthMax) {
            // If one valid neighbour is missing, the other stands in for both, and the mean is
            // then simply its value. With neither, the range is left as it is.
            const int left = range.validLeft != kNoColumn ? range.validLeft : range.validRight;
            const int right = range.validRight != kNoColumn ? range.validRight : range.validLeft;
            if (left != kNoColumn) repairs.push_back({range.noiseFirst, range.noiseLast, left, right});
        } else if (range.tierLast > 0) {
            // The columns beside the tier are both the sources and part of what is filled: in a
            // wide image, a tier from 10 to 12 sets columns 9 to 13 to the mean of 9 and 13.
            const int left = std::max(range.tierFirst - 1, 0);
            const int right = range.tierLast + 1 < imageWidth - 1 ? range.tierLast + 1 : range.tierLast;
            repairs.push_back({left, right, left, right});
        }
    }
    return repairs;
}

void ApplyRepairs(cv::Mat& image, const std::vector<Repair>& repairs) {
    for (int y = 0; y < image.rows; ++y) {
        uint8_t* row = image.ptr(y);
        for (const auto& [first, last, left, right] : repairs) {
            // The mean is worked out before the fill starts, so the sources may lie inside the
            // filled columns. A later repair may read what an earlier one wrote, so their order
            // matters.
            std::fill(row + first, row + last + 1, static_cast<uint8_t>((row[left] + row[right]) / 2));
        }
    }
}

}  // namespace

LineNoiseCorrection::LineNoiseCorrection(int nThresLineNoiseWidthMax)
    : nThresLineNoiseWidthMax_(nThresLineNoiseWidthMax) {
    Log_printf_("%s(nThresLineNoiseWidthMax:%d)\n", "LineNoiseCorrection::LineNoiseCorrection",
                nThresLineNoiseWidthMax);
}

void LineNoiseCorrection::LineNoiseModification(cv::Mat& image, const NoiseLineRanges& ranges) const {
    const ResultScope scope("LineNoiseCorrection::LineNoiseModification", "(vecInvalidPixels.size:%u type:%d)",
                            static_cast<unsigned>(ranges.size()), 1);
    if (image.empty()) return;

    // The number of ranges counts here, not their width: in 900 columns, 301 ranges lead to the
    // blur and 300 do not.
    if (static_cast<double>(ranges.size()) / image.cols > kMaxRangeDensity) {
        cv::medianBlur(image.clone(), image, kMedianSize);
    } else {
        ApplyRepairs(image, PlanRepairs(ranges, nThresLineNoiseWidthMax_, image.cols));
    }
    scope.ReturnOk(true);
}
