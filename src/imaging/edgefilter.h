// Filters that answer to edges: a signed difference, and the strength of long straight edges.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/axis.h"
#include "geometry/quad.h"

/// For every pixel, the earlier minus the later of the two pixels around it along `axis` that have `distance` pixels
/// between them; CV_16SC1, rounded. Along X it answers to vertical edges, along Y to horizontal ones.
cv::Mat DiffFilter(const cv::Mat& image, Axis axis, int distance);

/// A grey image in which the long, soft, horizontal and vertical edges of `grey` stand out (above 127) and the rest is
/// 0. `grey` is smoothed in place on the way, and stays so.
cv::Mat MakeEdgeImg(cv::Mat& grey);

/// Clears a band along the outline of `paper`, so that the paper's own edges take no part in a match.
void DeletePaperRectOnEdgeImg(cv::Mat& edge, const Quad& paper);
