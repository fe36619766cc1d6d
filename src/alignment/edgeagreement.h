// Rates a transform from a reference to the scan by the edges that it lays on each other.
#pragma once

#include <opencv2/core.hpp>
#include <span>

#include "alignment/transforms.h"

/// The share of the edge pixels within the reference's areas `rects` that both edge images have in common, out of those
/// of the poorer image: a sharp or pale scan keeps far fewer edges than its reference. About 0 for a blank scan, and 1
/// when the areas have no edges to look for.
double CalcEdgeAgreement(const cv::Mat& refEdges, const cv::Mat& cisEdges, std::span<const RectPatch> rects,
                         const cv::Matx33d& toCis);
