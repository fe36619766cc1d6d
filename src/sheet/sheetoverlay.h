// Diagnostic pictures of what an extractor has found, drawn in CIS pixels.
#pragma once

#include <opencv2/core.hpp>

class PatchPosExtractor;

/// The outline and the bounding box of each chart, and the outline of its patch list.
void DrawChartListOverlay(cv::Mat& image, const PatchPosExtractor& extractor);

/// The paper in orange; its frame and the measurable area in `colour`.
void DrawChartPaperOverlay(cv::Mat& image, const PatchPosExtractor& extractor, const cv::Scalar& colour);

/// The raw image, lightened to `contrast`, under the charts, the paper and all patches.
cv::Mat CreateChartOverlayImage(PatchPosExtractor& extractor, float contrast = 1.0F);

/// Saves that picture as "$Overlay" while the log is open.
void SaveOverlayImage(PatchPosExtractor& extractor, float contrast = 1.0F);
