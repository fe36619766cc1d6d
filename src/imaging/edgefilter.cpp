#include "imaging/edgefilter.h"

#include <algorithm>
#include <array>
#include <opencv2/imgproc.hpp>

#include "imaging/drawing.h"
#include "imaging/largeimage.h"
#include "imaging/parallelblocks.h"
#include "imaging/utilfuncs.h"

namespace {

/// The level of no response. Above it the image gets brighter across an edge, below it darker.
constexpr uint8_t kNeutral = 127;

constexpr int kReachAlongEdge = 7;   // pixels
constexpr int kReachAcrossEdge = 2;  // pixels

cv::Size LineOf(int length, Axis axis) { return axis == Axis::X ? cv::Size(length, 1) : cv::Size(1, length); }

/// The bytes from a pixel to the next one along `axis`.
ptrdiff_t StrideOf(const cv::Mat& image, Axis axis) { return axis == Axis::X ? 1 : static_cast<ptrdiff_t>(image.step); }

/// Sorts each pixel into the lower half of those seen so far. Minima and maxima need no branches, so the compiler does
/// many pixels at once, and it drops those that cannot reach the median.
inline uint8_t MedianAround(const uint8_t* centre, ptrdiff_t stride) {
    std::array<uint8_t, kReachAlongEdge + 1> lowest;
    lowest.fill(kWhite);
#pragma GCC unroll 16
    for (int i = -kReachAlongEdge; i <= kReachAlongEdge; ++i) {
        const uint8_t level = centre[i * stride];
#pragma GCC unroll 8
        for (int rank = kReachAlongEdge; rank > 0; --rank) {
            lowest[rank] = std::min(lowest[rank], std::max(lowest[rank - 1], level));
        }
        lowest[0] = std::min(lowest[0], level);
    }
    return lowest.back();
}

/// The median of a line of pixels along `axis`. Pixels whose line would leave the image keep their value.
cv::Mat RectMedianFilter(const cv::Mat& image, Axis axis) {
    cv::Mat filtered = image.clone();
    const cv::Size border = LineOf(kReachAlongEdge + 1, axis) - cv::Size(1, 1);
    const ptrdiff_t stride = StrideOf(image, axis);
    const int end = image.cols - border.width;
    for (int y = border.height; y < image.rows - border.height; ++y) {
        const uint8_t* in = image.ptr(y);
        uint8_t* out = filtered.ptr(y);
#pragma omp simd
        for (int x = border.width; x < end; ++x) out[x] = MedianAround(in + x, stride);
    }
    return filtered;
}

/// The Sobel gradient along `axis` where the whole gradient points within 30 degrees of that axis; neutral elsewhere.
cv::Mat KernelPairRatioFilter(const cv::Mat& image, Axis axis) {
    constexpr int kTan60Squared = 3;
    cv::Mat response(image.size(), CV_8UC1, cv::Scalar(kNeutral));
    const auto sobel = [&](const uint8_t* pixel, Axis direction) {
        const ptrdiff_t ahead = StrideOf(image, direction);
        const ptrdiff_t aside = StrideOf(image, OtherAxis(direction));
        const auto smoothed = [&](const uint8_t* at) { return at[-aside] + 2 * at[0] + at[aside]; };
        return smoothed(pixel + ahead) - smoothed(pixel - ahead);
    };
    const int end = image.cols - 2;
    for (int y = 1; y < image.rows - 2; ++y) {
        const uint8_t* in = image.ptr(y);
        uint8_t* out = response.ptr(y);
        for (int x = 1; x < end; ++x) {
            const int along = sobel(in + x, axis);
            const int across = sobel(in + x, OtherAxis(axis));
            const int gradient = along * along >= kTan60Squared * across * across ? along : 0;
            out[x] = static_cast<uint8_t>(std::clamp<int>(gradient, -kNeutral, kNeutral) + kNeutral);
        }
    }
    return response;
}

/// Makes every pixel neutral that has a nearly neutral one within `reach` along `axis`.
void SuppressNearNeutral(cv::Mat& response, int reach, Axis axis) {
    constexpr int kNoise = 3;
    const cv::Rect inner(reach, reach, response.cols - 2 * reach - 1, response.rows - 2 * reach - 1);
    if (inner.empty()) return;
    cv::Mat isWeak;
    cv::inRange(response, kNeutral - kNoise, kNeutral + kNoise, isWeak);
    cv::dilate(isWeak, isWeak, cv::Mat::ones(LineOf(2 * reach + 1, axis), CV_8UC1));
    response(inner).setTo(kNeutral, isWeak(inner));
}

bool HaveSameSign(uint8_t a, uint8_t b) { return (a > kNeutral && b > kNeutral) || (a < kNeutral && b < kNeutral); }

/// Makes the runs of one sign along `axis` neutral that are too short for the side of a patch.
void SuppressShortRuns(cv::Mat& response, Axis axis) {
    constexpr int kRunMin = 16;  // pixels
    const cv::Size starts = response.size() - LineOf(kRunMin, axis);
    const ptrdiff_t stride = StrideOf(response, axis);
    for (int y = 0; y < starts.height; ++y) {
        uint8_t* row = response.ptr(y);
        for (int x = 0; x < starts.width; ++x) {
            uint8_t* run = row + x;
            const bool hasPrevious = (axis == Axis::X ? x : y) > 0;
            if (*run == kNeutral || (hasPrevious && HaveSameSign(run[-stride], *run))) continue;
            int length = 1;
            while (length < kRunMin && HaveSameSign(run[length * stride], *run)) ++length;
            if (length == kRunMin) continue;
            for (int i = 0; i < length; ++i) run[i * stride] = kNeutral;
        }
    }
}

/// Gives both signs the same levels, and no response the level 0.
void MidGrayFold(cv::Mat& response) {
    cv::Mat1b table(1, kWhite + 1);
    for (int level = 0; level < table.cols; ++level) {
        table(level) = level == kNeutral ? kBlack : kNeutral + std::abs(level - kNeutral);
    }
    cv::LUT(response, table, response);
}

/// The strength of the edges that run along `axis`.
cv::Mat FindStraightEdges(const cv::Mat& grey, Axis axis) {
    cv::Mat response = KernelPairRatioFilter(RectMedianFilter(grey, axis), OtherAxis(axis));
    response = RectMedianFilter(response, axis);
    SuppressNearNeutral(response, kReachAlongEdge, axis);
    SuppressNearNeutral(response, kReachAcrossEdge, OtherAxis(axis));
    SuppressShortRuns(response, axis);
    MidGrayFold(response);
    return response;
}

}  // namespace

cv::Mat DiffFilter(const cv::Mat& image, Axis axis, int distance) {
    cv::Mat1f kernel = cv::Mat1f::zeros(LineOf(distance + 2, axis));
    kernel(0) = 1;
    kernel(distance + 1) = -1;
    cv::Mat difference;
    cv::filter2D(image, difference, CV_32F, kernel, {-1, -1}, 0, cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
    difference.convertTo(difference, CV_16S);
    return difference;
}

cv::Mat MakeEdgeImg(cv::Mat& grey) {
    constexpr int kMedianSize = 5;
    constexpr int kBlurSize = 3;
    constexpr int kBandHeight = 256;  // rows
    constexpr int kBandOverlap = 42;  // rows: as far as all steps of FindStraightEdges reach together
    CV_Assert(grey.type() == CV_8UC1);
    cv::blur(MedianBlur(grey, kMedianSize), grey, {kBlurSize, kBlurSize});

    // Band by band, so that all steps run in parallel and stay in the cache.
    cv::Mat edges = NewLargeImage(grey.size(), CV_8UC1);
    ParallelForBlocks(grey.rows, kBandHeight, [&](const cv::Range& rows) {
        const cv::Range seen = cv::Range(rows.start - kBandOverlap, rows.end + kBandOverlap) & cv::Range(0, grey.rows);
        const auto find = [&](Axis axis) {
            return FindStraightEdges(grey.rowRange(seen), axis).rowRange(rows - seen.start);
        };
        cv::add(find(Axis::X), find(Axis::Y), edges.rowRange(rows));
    });
    return edges;
}

void DeletePaperRectOnEdgeImg(cv::Mat& edge, const Quad& paper) {
    constexpr int kBandWidth = 20;  // pixels
    DrawQuadOutline(edge, paper.Outline(), cv::Scalar::all(kBlack), kBandWidth);
}
