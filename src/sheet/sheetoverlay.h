// Diagnostic pictures of what an extractor has found, drawn in CIS pixels.
#pragma once

#include <opencv2/core.hpp>

#include "chart/chartimagelist.h"
#include "geometry/patchlist.h"

class PatchPosExtractor;

/// The outline and the bounding box of each chart, and the outline of the patch list of each chart that kept its type.
void DrawChartListOverlay(cv::Mat& image, const PatchPosExtractor& extractor);

/// The same for the picture of a band, but with the outline of every patch list, whatever became of its chart.
void DrawChartAreasOnLocalImage(cv::Mat& image, const ChartImageList& charts, const PatchLists& lists,
                                const cv::Matx23d& chartToCis);

/// The paper in orange; its frame and the measurable area in `colour`.
void DrawChartPaperOverlay(cv::Mat& image, const PatchPosExtractor& extractor, const cv::Scalar& colour);

/// The raw image, lightened to `contrast`, under the charts, the paper and all patches.
cv::Mat CreateChartOverlayImage(PatchPosExtractor& extractor, float contrast = 1.0F);

/// Saves that picture as "$Overlay" while the log is open.
void SaveOverlayImage(PatchPosExtractor& extractor, float contrast = 1.0F);
