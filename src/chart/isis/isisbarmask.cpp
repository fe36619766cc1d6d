#include "chart/isis/isisbarmask.h"

#include <algorithm>
#include <array>

#include "geometry/axis.h"
#include "geometry/rounding.h"
#include "imaging/debugimage.h"
#include "imaging/largeimage.h"
#include "imaging/utilfuncs.h"

namespace {

// The samples across a bar, in pixels from its middle: the paper before it, the bar itself and the paper after it.
constexpr std::array kBeforeOffsets = {-91, -84, -77, -70, -63};
constexpr std::array kCentreOffsets = {-21, -14, -7, 0, 7, 14, 21};
constexpr std::array kAfterOffsets = {63, 70, 77, 84, 91};
constexpr int kReach = kAfterOffsets.back();

constexpr int kScanStep = 4;           // pixels
constexpr int kMinRunLength = 101;     // scan positions
constexpr int kClearedHalfWidth = 70;  // pixels
constexpr int kMaxBarLevel = 20;
constexpr int kMinContrast = 50;
constexpr double kLevelTolerance = 0.1;  // of the contrast

struct Samples {
    int mean;
    int darkest;
    int brightest;
};

/// Consecutive scan positions that look like a bar.
struct Run {
    int length = 0;
    int centreSum = 0;
    int sideSum = 0;  ///< Of both sides.
};

/// A row or column of the blurred image, along which a bar may run.
class ScanLine {
public:
    ScanLine(const cv::Mat1b& image, Axis axis, int place) : image_(image), axis_(axis), place_(place) {}

    void ClearBars(cv::Mat& mask) const {
        const int end = (axis_ == Axis::X ? image_.cols : image_.rows) - kReach - 1;
        for (int position = kReach; position < end; position += kScanStep) {
            Run run;
            while (position < end && Extend(run, position)) position += kScanStep;
            if (run.length < kMinRunLength || !IsEvenlyDark(run, position)) continue;
            const cv::Rect block(At(position - kScanStep * run.length - 1, -kClearedHalfWidth),
                                 At(position + 1, kClearedHalfWidth + 1));
            mask(ClipToImage(block, mask)) = 0;
        }
    }

private:
    cv::Point At(int position, int offset) const {
        return axis_ == Axis::X ? cv::Point(position, place_ + offset) : cv::Point(place_ + offset, position);
    }

    template <size_t kCount>
    Samples Sample(int position, const std::array<int, kCount>& offsets) const {
        int sum = 0;
        int darkest = kWhite;
        int brightest = kBlack;
        for (const int offset : offsets) {
            const int level = image_(At(position, offset));
            sum += level;
            darkest = std::min(darkest, level);
            brightest = std::max(brightest, level);
        }
        return {sum / static_cast<int>(kCount), darkest, brightest};
    }

    /// Adds the position to the run when it is black between two even, light sides.
    bool Extend(Run& run, int position) const {
        const Samples centre = Sample(position, kCentreOffsets);
        if (centre.brightest > kMaxBarLevel) return false;
        const Samples before = Sample(position, kBeforeOffsets);
        const Samples after = Sample(position, kAfterOffsets);
        const int side = (before.mean + after.mean) / 2;
        const int contrast = side - centre.mean;
        if (contrast < kMinContrast || centre.brightest >= Truncate(centre.mean + kLevelTolerance * contrast) ||
            std::min(before.darkest, after.darkest) <= Truncate(side - kLevelTolerance * contrast)) {
            return false;
        }
        ++run.length;
        run.centreSum += centre.mean;
        run.sideSum += before.mean + after.mean;
        return true;
    }

    /// Whether the last quarter of the run that stopped at `end` keeps to the run's mean level.
    bool IsEvenlyDark(const Run& run, int end) const {
        constexpr int kInset = 10;  // pixels
        constexpr int kStep = 5;
        const int level = run.centreSum / run.length;
        const int side = run.sideSum / run.length / 2;
        const double tolerance = (side - level) * kLevelTolerance;
        for (int position = end - run.length + kInset; position < end - kInset; position += kStep) {
            const Samples centre = Sample(position, kCentreOffsets);
            if (centre.darkest < Truncate(level - tolerance) || centre.brightest > Truncate(level + tolerance)) {
                return false;
            }
        }
        return true;
    }

    const cv::Mat1b& image_;
    Axis axis_;
    int place_;
};

}  // namespace

cv::Mat MakeIsisBarMask(const cv::Mat& grey) {
    constexpr int kBlurAperture = 5;
    const cv::Mat1b blurred = MedianBlur(grey, kBlurAperture);

    cv::Mat mask = NewLargeImage(grey.size(), CV_8UC1).setTo(1);
    for (const Axis axis : {Axis::X, Axis::Y}) {
        const int end = (axis == Axis::X ? grey.rows : grey.cols) - kReach - 1;
        for (int place = kReach; place < end; place += kScanStep) ScanLine(blurred, axis, place).ClearBars(mask);
    }
    DBG_SAVE_IMAGE_(mask, "iSisBarCleanMask", PngDepth::Bilevel);
    return mask;
}

void CleanBar(cv::Mat& image, const cv::Mat& mask) { cv::multiply(image, mask, image); }
