// The OpenCV functions whose conventions have changed between its versions, under the ones this library relies on.
// Call these, never the functions behind them.
#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

/// The smallest rectangle around `points`, with its angle in [-90, 0) degrees.
cv::RotatedRect MinAreaRect(cv::InputArray points);

/// The homography from `source` to `target` by RANSAC, with `threshold` in pixels. Nothing when the points do not
/// determine a finite one.
std::optional<cv::Matx33d> FindHomography(const std::vector<cv::Point2f>& source,
                                          const std::vector<cv::Point2f>& target, double threshold);

/// Writes `image` in the format of the path's extension. False, with errno EINVAL for an empty image, ENOTSUP for a
/// path without the extension of an image format, the system's reason for a file that cannot be written, or 0.
bool WriteImageFile(const std::string& path, const cv::Mat& image, const std::vector<int>& parameters = {});

/// What WriteImageFile would write, or nothing, with errno as it says.
std::optional<std::vector<uint8_t>> EncodeImageFile(const std::string& path, const cv::Mat& image,
                                                    const std::vector<int>& parameters = {});
