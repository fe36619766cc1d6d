// Images of the size of a sheet. Touching tens of megabytes for the first time, small page by small page, takes longer
// than most of what is then done with them, so these ask for large pages.
#pragma once

#include <opencv2/core.hpp>

#include "platform/largepages.h"

/// Its pixels are not set.
inline cv::Mat NewLargeImage(const cv::Size& size, int type) {
    cv::Mat image(size, type);
    platform::PreferLargePages(image.data, image.total() * image.elemSize());
    return image;
}

inline cv::Mat CloneLargeImage(const cv::Mat& image) {
    cv::Mat copy = NewLargeImage(image.size(), image.type());
    image.copyTo(copy);
    return copy;
}
