/*
 * Basic image operations that the rest of the imaging code builds on: turning and framing,
 * smoothing, grey and edge conversion, means, bounds and label masks. Functions that take a
 * non-const image change it or replace it, and the others return a new image or value. Heavy loops
 * are split into bands of rows; a band writes to its own rows, or merges its result under a lock.
 */
#include "imaging/utilfuncs.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "geometry/parameters.h"
#include "imaging/largeimage.h"
#include "imaging/parallelblocks.h"

namespace {

// For each channel the larger of the two differences counts. With pixel (10, 20, 30), right (15,
// 20, 30) and below (10, 28, 29), that is 5 + 8 + 1 = 14. The sum can reach 765.
int ColourStep(const cv::Vec3b& pixel, const cv::Vec3b& right, const cv::Vec3b& below) {
    int sum = 0;
    for (int channel = 0; channel < cv::Vec3b::channels; ++channel) {
        sum += std::max(std::abs(right[channel] - pixel[channel]), std::abs(below[channel] - pixel[channel]));
    }
    return sum;
}

// Each band of rows collects its own bounds and merges them once, so the lock is taken per band
// and not per row. The inverted start values give way to the first pixel found by min and max, and
// they are what a blank image returns.
template <typename Pixel>
Bounds FindNonZeroBounds(const cv::Mat_<Pixel>& image) {
    const auto isSet = [](Pixel pixel) { return pixel != 0; };
    Bounds bounds = {INT_MAX, INT_MAX, -1, -1};
    std::mutex boundsMutex;  // guards bounds
    ParallelFor({0, image.rows}, [&](const cv::Range& rows) {
        Bounds found = {INT_MAX, INT_MAX, -1, -1};
        for (int y = rows.start; y < rows.end; ++y) {
            const Pixel* row = image[y];
            const Pixel* first = std::find_if(row, row + image.cols, isSet);
            if (first == row + image.cols) continue;
            // Needs no limit on the left, since the row is known to hold a set pixel.
            const Pixel* last = row + image.cols - 1;
            while (!isSet(*last)) --last;
            found.left = std::min(found.left, static_cast<int>(first - row));
            found.right = std::max(found.right, static_cast<int>(last - row));
            found.top = std::min(found.top, y);
            found.bottom = std::max(found.bottom, y);
        }
        const std::scoped_lock lock(boundsMutex);
        bounds = {std::min(bounds.left, found.left), std::min(bounds.top, found.top),
                  std::max(bounds.right, found.right), std::max(bounds.bottom, found.bottom)};
    });
    return bounds;
}

// Scans a row from both sides, so it adds at most two points per row, from top to bottom. A row
// whose first and last hits coincide adds one, which avoids duplicates.
std::vector<cv::Point> FindRowEnds(const cv::Mat1s& image) {
    std::vector<cv::Point> points;
    for (int y = 0; y < image.rows; ++y) {
        const int16_t* row = image[y];
        const auto first = static_cast<int>(std::find(row, row + image.cols, kWhite) - row);
        if (first == image.cols) continue;
        int last = image.cols - 1;
        while (row[last] != kWhite) --last;
        points.emplace_back(first, y);
        if (last != first) points.emplace_back(last, y);
    }
    return points;
}

}  // namespace

AlgoResult RotateImage(const RotateImageTarget& target, double angle, const cv::Point& centre, int interpolation) {
    if (target.image == nullptr) return AlgoResult::INVALID_PARAMETER;
    cv::Mat& image = *target.image;
    if (image.empty() || angle == 0) return AlgoResult::SUCCESS;

    // warpAffine cannot work in place, hence the second image. Assigning it changes the caller's
    // header; another cv::Mat that shared the old pixels keeps them unturned.
    cv::Mat turned = NewLargeImage(image.size(), image.type());
    cv::warpAffine(image, turned, cv::getRotationMatrix2D(centre, angle, 1.0), image.size(), interpolation,
                   cv::BORDER_CONSTANT, cv::Scalar(target.fillValue));
    image = turned;
    return AlgoResult::SUCCESS;
}

void FlipVertical(cv::Mat& image) {
    cv::Mat flipped;
    cv::flip(image, flipped, 0);
    image = flipped;
}

void AddMarginToImage(cv::Mat& image, int marginRows, int marginCols, uint8_t value) {
    // cv::Size takes the width first: an image 100 wide and 50 high with 5 margin rows and 10
    // margin columns becomes 120 by 60.
    cv::Mat framed = NewLargeImage(image.size() + cv::Size(2 * marginCols, 2 * marginRows), image.type());
    // With BORDER_ISOLATED, an image that is a view into a larger one gets the constant margin
    // too, and not the pixels around the view.
    cv::copyMakeBorder(image, framed, marginRows, marginRows, marginCols, marginCols,
                       cv::BORDER_CONSTANT | cv::BORDER_ISOLATED, cv::Scalar(value));
    image = framed;
}

cv::Mat MedianBlur(const cv::Mat& image, int aperture) {
    constexpr int kBandHeight = 128;  // rows
    // A median looks this many rows up and down, so a band must be blurred together with that many
    // extra rows or seams would appear at its edges.
    const int reach = aperture / 2;
    cv::Mat blurred = NewLargeImage(image.size(), image.type());
    ParallelForBlocks(image.rows, kBandHeight, [&](const cv::Range& rows) {
        const cv::Range seen = cv::Range(rows.start - reach, rows.end + reach) & cv::Range(0, image.rows);
        cv::Mat band;
        cv::medianBlur(image.rowRange(seen), band, aperture);
        // Drops the extra rows again. With aperture 5, rows 128 to 255 are blurred as part of 126
        // to 257, and their results start at row 2 of the band.
        band.rowRange(rows - seen.start).copyTo(blurred.rowRange(rows));
    });
    return blurred;
}

cv::Mat AveFilter(const cv::Mat& image, int count, Axis axis) {
    cv::Mat pixels;
    // Floats keep the fractions of the average, which an 8-bit result would round away.
    image.convertTo(pixels, CV_32F);
    const cv::Mat1f kernel(axis == Axis::X ? cv::Size(count, 1) : cv::Size(1, count), 1.0F / static_cast<float>(count));
    cv::Mat average;
    // The anchor (-1, -1) centres the window; an even count of 4 covers two pixels before and one
    // after. Beyond the border the edge pixel is repeated, so the ends are not darkened.
    cv::filter2D(pixels, average, CV_32F, kernel, {-1, -1}, 0, cv::BORDER_REPLICATE);
    return average;
}

void DecrementGrayScale(cv::Mat& image) {
    const ElapsedScope scope("DecrementGrayScale");
    constexpr uint8_t kBrightest = kWhite - 1;
    const int width = image.cols;
    ParallelFor({0, image.rows}, [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            uint8_t* row = image.ptr(y);
            std::transform(row, row + width, row,
                           [](uint8_t pixel) { return pixel > kBrightest ? kBrightest : pixel; });
        }
    });
}

cv::Mat CreateGrayscaleImageFromRGBImage(const cv::Mat& rgbImage) {
    CV_Assert(rgbImage.type() == CV_8UC3);
    cv::Mat grey(rgbImage.size(), CV_8UC1);
    ParallelFor({0, grey.rows}, [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const auto* row = rgbImage.ptr<cv::Vec3b>(y);
            // Adding 1 before the division rounds to the nearest level: a sum of 31 gives 10, a
            // sum of 32 gives 11. White stays 255, as 766 / 3 is truncated.
            std::transform(row, row + grey.cols, grey.ptr(y),
                           [](const cv::Vec3b& pixel) { return (pixel[0] + pixel[1] + pixel[2] + 1) / 3; });
        }
    });
    return grey;
}

cv::Mat CreateEdgeImageFromColorImage(const cv::Mat& colour, uint8_t diffThreshold) {
    constexpr const char* kName = "CreateEdgeImageFromColorImage";
    CV_Assert(colour.empty() || colour.type() == CV_8UC3);
    Log_printf_("%s(pColorImage:%p width:%u height:%u stepY:%u diffThreshold:%u)\n", kName,
                static_cast<void*>(colour.data), colour.cols, colour.rows, 0, diffThreshold);
    Log_flush_();

    cv::Mat edges = cv::Mat::zeros(colour.size(), CV_8UC1);
    Log_printf_("destStepY: %u\n", edges.cols);
    ParallelFor({0, colour.rows}, [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const auto* row = colour.ptr<cv::Vec3b>(y);
            // The last row is its own lower neighbour, so only its steps to the right count.
            const auto* rowBelow = colour.ptr<cv::Vec3b>(std::min(y + 1, colour.rows - 1));
            uint8_t* edgeRow = edges.ptr(y);
            // The last column has no right neighbour and stays 0.
            for (int x = 0; x + 1 < colour.cols; ++x) {
                const int step = ColourStep(row[x], row[x + 1], rowBelow[x]);
                // The threshold applies to the full sum; only the stored value is cut off at 255.
                if (step >= diffThreshold) edgeRow[x] = cv::saturate_cast<uint8_t>(step);
            }
        }
    });
    Log_printf_("%s end\n", kName);
    return edges;
}

double CalcMeanGrayInRect(const cv::Mat& image, const Bounds& bounds) {
    // Bounds include their last column and row, hence the limits of size minus 1.
    const Bounds clipped = {std::max(bounds.left, 0), std::max(bounds.top, 0), std::min(bounds.right, image.cols - 1),
                            std::min(bounds.bottom, image.rows - 1)};
    if (IsRectInverted(clipped)) return 0;
    return cv::sum(image(clipped.Rect()))[0] / clipped.Rect().area();
}

uint8_t CalcTopBandMeanLevel(const cv::Mat& image) {
    constexpr int kBandHeight = MmToPixelsFloor(4);
    return static_cast<uint8_t>(CalcMeanGrayInRect(image, {0, 0, image.cols - 1, kBandHeight - 1}));
}

cv::Rect CalcNonZeroBoundingRect(const cv::Mat& image) {
    const auto [left, top, right, bottom] =
        image.type() == CV_8UC1 ? FindNonZeroBounds<uint8_t>(image) : FindNonZeroBounds<int16_t>(image);
    // The inverted bounds of a blank image meet this test as well. Otherwise, pixels in columns 3
    // to 9 and rows 2 to 5 give x 3, y 2, width 6 and height 3.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

void ExtractLabelMask(const cv::Rect& rect, const cv::Mat& labels, uint32_t label, cv::Mat& mask) {
    // Clipped to both images, as they may differ in size and are indexed with the same
    // coordinates.
    const cv::Rect region = ClipToImage(ClipToImage(rect, labels), mask);
    const auto wanted = static_cast<int16_t>(label);
    ParallelFor({region.y, region.y + region.height}, [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const auto* labelRow = labels.ptr<int16_t>(y);
            auto* maskRow = mask.ptr<int16_t>(y);
            for (int x = region.x; x < region.x + region.width; ++x) {
                // Other pixels keep their value, so calls with different labels add up in one
                // mask. A fresh mask must be cleared by the caller.
                maskRow[x] = labelRow[x] == wanted ? int16_t{kWhite} : maskRow[x];
            }
        }
    });
}

std::vector<cv::Point> convert_to_points(const cv::Mat& image) {
    const ElapsedScope scope("convert_to_points");
    const int type = image.type();
    Log_printf_("%s(rows:%d cols:%d depth:%d #ch:%d type:%d) start\n", scope.Name(), image.rows, image.cols,
                image.depth(), image.channels(), type);
    Log_printf_("mat16sc1: %u bytes\n", static_cast<unsigned>(image.total() * CV_ELEM_SIZE(type)));
    Log_memoryInfo_("convert_to_points start");
    // Checked after the logging, so that the log shows the type that failed. FindRowEnds reads the
    // pixels as 16-bit values and relies on it.
    CV_Assert(type == CV_16SC1);

    std::vector<cv::Point> points = FindRowEnds(image);
    Log_memoryInfo_("convert_to_points end");
    return points;
}

float CalcGrayFromCmyk(const std::array<float, 4>& cmyk) {
    const auto [cyan, magenta, yellow, black] = cmyk;
    // Black dims all three channels alike. For 50, 0, 0 and 20 percent the level is 204, the
    // channels are 102, 204 and 204, and the grey is 170.
    const float level = (1 - black / 100) * kWhite;
    // The lower limit of 0 catches an ink above 100 percent.
    const auto channel = [&](float ink) { return std::max((1 - ink / 100) * level, 0.0F); };
    return (channel(cyan) + channel(magenta) + channel(yellow)) / 3;
}
