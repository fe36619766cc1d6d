/*
 * Judges an alignment by the size, the shape and the density of the patches it found. The three
 * checks do not depend on each other, keep no state and write what they measure to the log. Sizes
 * are compared by index, so the aligned lists have to be the reference lists moved into the scan,
 * in the same order and number.
 */
#include "alignment/alignmentchecks.h"

#include <algorithm>

#include "diagnostics/log.h"
#include "diagnostics/sdklog.h"
#include "imaging/patchdensities.h"
#include "imaging/utilfuncs.h"

namespace {

// Divides by `expected`, so the caller has to reject an empty size first. Both limits are
// exclusive: 102 by 91 against 100 by 100 is off by 2 % and 9 % and passes, while a width of 104
// fails whatever the height.
bool HasMatchingSize(unsigned area, const cv::Size2d& matched, const cv::Size2d& expected) {
    // The feed makes heights less certain than widths.
    constexpr float kWidthErrorLimit = 0.03F;
    constexpr float kHeightErrorLimit = 0.10F;
    const double widthError = std::abs(matched.width / expected.width - 1);
    const double heightError = std::abs(matched.height / expected.height - 1);
    Log_printf_("Area#%u RelativeSizeError: (%G%% %G%%)\n", area, widthError * 100, heightError * 100);
    return widthError < kWidthErrorLimit && heightError < kHeightErrorLimit;
}

bool AreAlike(const cv::Point2d& side, const cv::Point2d& oppositeSide) {
    constexpr double kLengthRatioMin = 0.8;
    constexpr double kAlmostZero = 1e-8;
    // Works on squared lengths, hence the squared limit: sides of 90 and 100 give 0.81 and pass,
    // sides of 70 and 100 give 0.49 and fail. The floor avoids a division by zero; two sides
    // without length count as alike.
    const double a = std::max(side.dot(side), kAlmostZero);
    const double b = std::max(oppositeSide.dot(oppositeSide), kAlmostZero);
    return std::min(a / b, b / a) >= kLengthRatioMin * kLengthRatioMin;
}

bool IsUndistorted(const RectPatch& rect) {
    const auto& [lt, rt, lb, rb] = rect;
    // Side by side, because a skewed strip leans by more than its own width without being mirrored.
    const bool isMirrored = lt.y > lb.y || rt.y > rb.y || lt.x > rt.x || lb.x > rb.x;
    // A half turn swaps top and bottom and so counts as mirrored too.
    return !isMirrored && AreAlike(rt - lt, rb - lb) && AreAlike(lb - lt, rb - rt);
}

}  // namespace

ConfidenceFlags CheckPatchSizes(const PatchLists& alignedLists, const PatchLists& referenceLists) {
    ConfidenceFlags flags = 0;
    for (unsigned area = 0; area < referenceLists.size(); ++area) {
        const cv::Size2f& expected = referenceLists[area].patchSize;
        const cv::Size2f& matched = alignedLists[area].patchSize;
        Log_printf_("\nArea #%u:\n", area);
        Log_printf_("Area#%u PatchSize(template): (%G %G)\n", area, expected.width, expected.height);
        Log_printf_("Area#%u PatchSize(matched): (%G %G)\n", area, matched.width, matched.height);
        if (!Log_assert_(!expected.empty(), "(tmpWidth > 0) && (tmpHeight > 0)")) {
            Log_puts_("Error: Invalid PatchSize.\n");
            // Ends here, because an error relative to an empty size is undefined; flags of earlier
            // areas are kept.
            return flags | ZR5_CONFIDENCE_W_TM_DISTORTION;
        }
        if (!HasMatchingSize(area, matched, expected)) {
            Log_printf_("Error: Area#%u Size Mismatch!\n", area);
            flags |= ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH;
        }
    }
    return flags;
}

AlgoResult CheckVecTransImageRect(std::span<const RectPatch> rects) {
    constexpr const char* kName = "CheckVecTransImageRect";
    Log_printf_("%s {\n", kName);
    // No rectangles at all give SUCCESS.
    const AlgoResult result =
        std::ranges::all_of(rects, IsUndistorted) ? AlgoResult::SUCCESS : AlgoResult::TM_DISTORTION;
    Log_printf_("} %s -> %s\n", kName, GetAlgoResultName(result));
    return result;
}

AlgoResult CheckDensityOfPatchPos(const cv::Mat& cis, const cv::Mat& reference, const PatchLists& alignedLists,
                                  const PatchLists& referenceLists) {
    constexpr const char* kName = "CheckDensityOfPatchPos";
    constexpr int kMedianSize = 5;
    constexpr DensityThresholds kThresholds;
    Log_printf_("%s(thresholdAbs:%d thresholdAve:%d)\n", kName, kThresholds.thres1, kThresholds.thres2);

    const std::vector<float> refDensities = GetPatchDensities(referenceLists, reference);
    // Only the scan is smoothed, so that single specks do not shift the density of a patch.
    const std::vector<float> cisDensities = GetPatchDensities(alignedLists, MedianBlur(cis, kMedianSize));
    const DensityDiffStats stats = ComparePatchDensities(cisDensities, refDensities, kThresholds, referenceLists);

    // One patch counted in mismatch2 is enough to fail; sigma is only logged.
    const AlgoResult result = stats.mismatch2 == 0 ? AlgoResult::SUCCESS : AlgoResult::TM_DENSITY_MISMATCH;
    SDKLOG_printf("CheckDensityOfPatchPos -> %s, mismatch %d, sigma %.2f\n", GetAlgoResultName(result),
                  static_cast<int>(stats.mismatch2), stats.sigma);
    Log_printf_("%s -> %s\n", kName, GetAlgoResultName(result));
    return result;
}
