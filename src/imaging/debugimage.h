// Intermediate images, saved beside the log while it is open.
#pragma once

#include <opencv2/core.hpp>
#include <string>

enum class PngDepth { Full, Bilevel };

/// Saves `image` as `name`, the next file number and ".png". Does nothing while the log is closed.
void DBG_SAVE_IMAGE_(const cv::Mat& image, const std::string& name, PngDepth depth = PngDepth::Full);
