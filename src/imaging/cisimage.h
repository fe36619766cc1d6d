// The scan that a patch recognition works on.
#pragma once

#include <opencv2/core.hpp>

/// CV_8UC1, a row for each CIS line; empty until the data store fills it at the start of a recognition.
inline cv::Mat gCisImage;
