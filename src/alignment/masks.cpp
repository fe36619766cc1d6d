/*
 * Builds masks from rectangles or quads and replaces what lies outside them with noise that looks
 * like paper. For a masked chart image the outlines are drawn last, because they run along the
 * border of the mask and the noise would cover their outer part.
 */
#include "alignment/masks.h"

#include <opencv2/imgproc.hpp>
#include <vector>

#include "geometry/rounding.h"
#include "imaging/drawing.h"
#include "imaging/largeimage.h"
#include "imaging/parallelblocks.h"
#include "imaging/utilfuncs.h"

namespace {

/// Each row has a generator of its own, so that the noise does not depend on how the rows are shared out.
cv::Mat MakeNoise(const cv::Size& size, uint8_t level) {
    constexpr double kSigma = 5;
    constexpr uint64_t kSeedStep = 0x9E3779B97F4A7C15;  // spreads the seeds of neighbouring rows
    cv::Mat noise = NewLargeImage(size, CV_8UC1);
    ParallelFor({0, size.height}, [&](const cv::Range& share) {
        for (int y = share.start; y < share.end; ++y) {
            // Adding 1 keeps the first row from a seed of 0. The product may wrap around, which is
            // well defined for uint64_t.
            cv::RNG((y + 1) * kSeedStep).fill(noise.row(y), cv::RNG::NORMAL, level, kSigma);
        }
    });
    return noise;
}

/// `mask` laid over an image of `size` from the left-top corner; 0 where it does not reach.
cv::Mat FitMask(const cv::Mat& mask, const cv::Size& size) {
    // Shares its pixels with `mask`, so the result is only to be read.
    if (mask.size() == size) return mask;
    cv::Mat fitted = NewLargeImage(size, CV_8UC1).setTo(kBlack);
    const cv::Rect overlap = cv::Rect({}, size) & cv::Rect({}, mask.size());
    mask(overlap).copyTo(fitted(overlap));
    return fitted;
}

}  // namespace

bool IsRectInImage(const cv::Rect& rect, const cv::Mat& image) {
    // Subtracting avoids the overflow that x + width could cause, and testing x >= 0 first keeps
    // the subtraction itself in range.
    return rect.x >= 0 && IsInRange(0, rect.width, image.cols - rect.x) && rect.y >= 0 &&
           IsInRange(0, rect.height, image.rows - rect.y);
}

cv::Mat MakeRectMask(std::span<const Bounds> rects, const cv::Size& size) {
    cv::Mat mask = NewLargeImage(size, CV_8UC1).setTo(kBlack);
    for (const Bounds& rect : rects) {
        // Taking a part outside the mask would throw, so rectangles are clipped, and those wholly
        // outside are left out.
        const Bounds visible = rect.ClippedTo(Bounds::Of({{}, size}));
        if (!visible.IsEmpty()) mask(visible.Rect()) = kWhite;
    }
    return mask;
}

cv::Mat MakeQuadMask(std::span<const RectPatch> quads, const cv::Size& size) {
    cv::Mat mask = NewLargeImage(size, CV_8UC1).setTo(kBlack);
    // fillConvexPoly clips to the image by itself.
    for (const RectPatch& quad : quads) cv::fillConvexPoly(mask, quad.Outline(), kWhite, cv::LINE_8);
    return mask;
}

cv::Mat FillOutsideMaskWithNoise(const cv::Mat& image, const cv::Mat& mask, uint8_t level) {
    cv::Mat filled = MakeNoise(image.size(), level);
    // Writes only where the mask is set and leaves the noise elsewhere. An image of another type
    // than CV_8UC1 would make copyTo allocate `filled` anew and lose the noise.
    image.copyTo(filled, FitMask(mask, image.size()));
    return filled;
}

void DrawAreaOutlines(cv::Mat& image, std::span<const RectPatch> quads, int level) {
    constexpr int kThickness = 3;
    for (const RectPatch& quad : quads) DrawQuadOutline(image, quad.Outline(), level, kThickness);
}

std::optional<cv::Mat> MakeMaskedChartImage(const cv::Mat& source, std::span<const RectPatch> quads,
                                            uint8_t background) {
    constexpr double kOutlineBrightness = 0.55;  // of the background
    if (source.empty()) return std::nullopt;

    std::vector<Bounds> rects;
    for (const RectPatch& quad : quads) {
        // The far corners belong to the area, so a box from 10 to 20 is widened to 21.
        const Bounds box = quad.BoundingBox();
        rects.push_back({box.left, box.top, box.right + 1, box.bottom + 1});
    }
    cv::Mat masked = FillOutsideMaskWithNoise(source, MakeRectMask(rects, source.size()), background);
    // A background of 201 gives 110.55, drawn as level 110.
    DrawAreaOutlines(masked, quads, Truncate(background * kOutlineBrightness));
    return masked;
}
