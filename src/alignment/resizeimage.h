// Resizes edge images by maxima. A maximum keeps one-pixel grid lines alive at a tenth of the size; averaging would
// wash them out.
#pragma once

#include <opencv2/core.hpp>

enum class ResizeDirection { Rows = 0, Columns = 1, Both = 2 };

/// A copy of a grey image, `reduce` (above 0) times as large. Each pixel is the brightest one in the first row and the
/// first column of the block that it stands for.
cv::Mat ResizeImage(const cv::Mat& source, double reduce, ResizeDirection direction = ResizeDirection::Both);
