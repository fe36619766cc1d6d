// Resizes edge images by maxima. A maximum keeps one-pixel grid lines alive at a tenth of the size; averaging would
// wash them out.
#pragma once

#include <cmath>
#include <opencv2/core.hpp>

/// A reduction this close to a whole ratio counts as that ratio.
constexpr double kRatioTolerance = 1e-5;

enum class ResizeDirection { Rows = 0, Columns = 1, Both = 2 };

/// A copy of a grey image, `reduce` (above 0) times as large. Each pixel is the brightest one in the first row and the
/// first column of the block that it stands for.
cv::Mat ResizeImage(const cv::Mat& source, double reduce, ResizeDirection direction = ResizeDirection::Both);

/// How far ResizeImage with a factor near 1 moves a line on average, in pixels: it rounds the source positions down.
inline double ResizeDrift(double reduce) { return std::abs(reduce - 1) < kRatioTolerance ? 0 : 0.5; }
