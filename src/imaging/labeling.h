// The search for connected areas, on the runs of equal pixels in each row.
#pragma once

#include <opencv2/core.hpp>
#include <optional>

namespace Labeling {

struct Result {
    cv::Mat1s labels;  ///< From 1; 0 is the background.
    int count = 0;
};

/// Labels the 4-connected areas of each non-zero value of a grey image: the largest first, and of two equal ones that
/// which begins lower. Nothing when there are more areas than 16-bit labels.
std::optional<Result> Exec(const cv::Mat& image);

}  // namespace Labeling
