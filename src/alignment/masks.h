// Hides everything on a sheet but its chart areas, so that the recognition finds nothing else there. All images and
// masks are CV_8UC1.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <span>

#include "alignment/transforms.h"

bool IsRectInImage(const cv::Rect& rect, const cv::Mat& image);

/// 255 on the shapes, 0 elsewhere.
cv::Mat MakeRectMask(std::span<const Bounds> rects, const cv::Size& size);
cv::Mat MakeQuadMask(std::span<const RectPatch> quads, const cv::Size& size);

/// The image where the mask is set, and elsewhere noise around `level` that passes for bare paper. The noise is the
/// same in every call. A mask of another size is laid from the image's left-top corner.
cv::Mat FillOutsideMaskWithNoise(const cv::Mat& image, const cv::Mat& mask, uint8_t level);

/// Frames each area, so that the recognition takes it for one chart.
void DrawAreaOutlines(cv::Mat& image, std::span<const RectPatch> quads, int level);

/// A copy of `source` that shows only the bounding boxes of `quads`, outlined, on paper of the level `background`.
/// Nothing for an empty source.
std::optional<cv::Mat> MakeMaskedChartImage(const cv::Mat& source, std::span<const RectPatch> quads,
                                            uint8_t background);
