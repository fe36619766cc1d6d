// The picture of a chart that is aligned with the scan, and where its patches lie in it.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "alignment/transforms.h"
#include "geometry/chartpaper.h"
#include "geometry/patchlist.h"

/// The scale factor that leaves it to the alignment to find the scale.
constexpr double AUTO_SCALING = 0;

enum class TemplateChartType {
    Colour = 0,  ///< Drawn from the patch colours. Its edges are one pixel wide.
    Grey = 1,    ///< Any picture of the sheet, scanned or drawn. Its edges are found like those of the scan.
};

/// All positions are in the pixels of the reference image.
struct ReferenceData {
    PatchLists vecPatchLists_;
    std::vector<RectPatch> vecRectPatch_;
    cv::Mat grayImage_;
    cv::Mat edgeImage_;
    ChartPaper paperRect_;
    double scaleFactor_ = 1;
    TemplateChartType chartType_ = TemplateChartType::Colour;

    /// Scales the positions and the images by scaleFactor_.
    void AdjustScale();
};

/// An upright paper from `origin` to the point (size.width, size.height).
ChartPaper MakePaperRect(const cv::Point& origin, const cv::Size& size);

/// The bounding box of each list's patches, at most as large as the upright `paper`.
std::vector<RectPatch> MakeVecRectPatch(const PatchLists& lists, const ChartPaper& paper);

/// The middle of the box around all of the upright `rects`.
cv::Point CentreOfAreas(const std::vector<RectPatch>& rects);

/// The smallest average patch width or height of the lists, whose geometry must be up to date.
double GetMinPatchSize(const PatchLists& lists);
