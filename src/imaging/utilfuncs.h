// Small operations on whole images. A "grey" image is CV_8UC1.
#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

#include "diagnostics/algoresult.h"
#include "geometry/axis.h"
#include "geometry/bounds.h"

constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 255;

struct RotateImageTarget {
    cv::Mat* image;
    uint8_t fillValue;  ///< For the pixels that the turn uncovers.
};

/// Replaces the image by one of the same size, turned about `centre` by `angle` degrees counter-clockwise.
/// `interpolation` is one of OpenCV's flags.
AlgoResult RotateImage(const RotateImageTarget& target, double angle, const cv::Point& centre, int interpolation);

/// Replaces the image by an upside-down copy.
void FlipVertical(cv::Mat& image);

/// Replaces the image by a larger one, with that many rows and columns of `value` on each side.
void AddMarginToImage(cv::Mat& image, int marginRows, int marginCols, uint8_t value);

/// The part of `rect` that lies in the image; empty when there is none.
inline cv::Rect ClipToImage(const cv::Rect& rect, const cv::Mat& image) { return rect & cv::Rect({}, image.size()); }

/// What cv::medianBlur gives, but on all cores.
cv::Mat MedianBlur(const cv::Mat& image, int aperture);

/// The moving average of `count` pixels along `axis`, as a CV_32F image.
cv::Mat AveFilter(const cv::Mat& image, int count, Axis axis);

/// Turns 255 into 254 in a grey image, which frees 255 for marks.
void DecrementGrayScale(cv::Mat& image);

/// The mean of the three channels of a CV_8UC3 image.
cv::Mat CreateGrayscaleImageFromRGBImage(const cv::Mat& rgbImage);

/// A grey image of how much each pixel of a CV_8UC3 image differs from its right and lower neighbours, summed over the
/// channels; 0 where that is below `diffThreshold`.
cv::Mat CreateEdgeImageFromColorImage(const cv::Mat& colour, uint8_t diffThreshold);

/// The mean of a grey image within `bounds`, clipped to the image; 0 when nothing is left.
double CalcMeanGrayInRect(const cv::Mat& image, const Bounds& bounds);

/// The mean of the top 4 mm of a grey image, truncated.
uint8_t CalcTopBandMeanLevel(const cv::Mat& image);

/// The rectangle from the first to the last non-zero pixel, whose size is their distance: one less than the pixels it
/// spans. Empty when they lie in a single row or column.
cv::Rect CalcNonZeroBoundingRect(const cv::Mat& image);

/// Within `rect`, sets the 16-bit `mask` to 255 wherever the 16-bit `labels` equal `label`.
void ExtractLabelMask(const cv::Rect& rect, const cv::Mat& labels, uint32_t label, cv::Mat& mask);

/// The first and the last pixel equal to 255 in each row of a CV_16SC1 image. They have the convex hull of all such
/// pixels, which may be millions.
std::vector<cv::Point> convert_to_points(const cv::Mat& image);

/// The grey value, 0 to 255, of a colour given as C, M, Y and K in percent.
float CalcGrayFromCmyk(const std::array<float, 4>& cmyk);
