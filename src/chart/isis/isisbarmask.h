// Takes the bars of iSis charts out of an edge image, where their long edges would outweigh those of the patches.
#pragma once

#include <opencv2/core.hpp>

/// A CV_8UC1 image of the grey image's size: 0 over each long black bar and some 6 mm beside it, 1 elsewhere.
cv::Mat MakeIsisBarMask(const cv::Mat& grey);

/// Clears the pixels under the zeros of such a mask.
void CleanBar(cv::Mat& image, const cv::Mat& mask);
