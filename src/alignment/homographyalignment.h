// Refines the alignment of a colour reference by laying its grid lines on those of the scan.
#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <span>

#include "alignment/transforms.h"

/// The correction that follows `rough`, a transform from the reference to the scan that is right to within 40 pixels.
/// Both images are grey edge images, and `rects` the reference's areas. Nothing when too few lines are found.
std::optional<cv::Matx33d> HomographyAlignment(const cv::Mat& refEdges, const cv::Mat& cisEdges,
                                               std::span<const RectPatch> rects, const cv::Matx33d& rough);
