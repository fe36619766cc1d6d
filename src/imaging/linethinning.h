// Thinning of the bands that an edge filter leaves, down to the lines in their middle.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/axis.h"

/// Shortens every white run along `axis` of a binary image (0 and 255) from both ends until one pixel is left; of two
/// middle pixels the later one stays. An end at the border of the image is left where it is.
void LineThinning(cv::Mat& image, Axis axis);
