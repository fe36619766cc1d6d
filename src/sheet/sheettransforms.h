// The three frames in which positions on a sheet are given, all in pixels at 300 dpi:
//   CIS          the scan as it was received;
//   whole image  the scan within white margins, turned upright;
//   paper frame  from the paper's left-top corner, along its edges.
#pragma once

#include <opencv2/core/types.hpp>

#include "geometry/chartpaper.h"

/// The whole image's margin on each side, as a share of the scan's size. It leaves room to turn the sheet.
constexpr double kWholeImageMarginRatio = 0.2;

/// Where the scan's origin lies in the whole image before that is turned.
cv::Point WholeImageOffset(const cv::Size& scanSize);

struct SheetTransforms {
    cv::Matx23d m1;  ///< Whole image to CIS.
    cv::Matx23d m2;  ///< CIS to whole image.
    cv::Matx23d m3;  ///< Paper frame to CIS.
    cv::Matx23d m4;  ///< CIS to paper frame.

    /// `paperOnCis` has its quads in CIS pixels and its rotation centre in pixels of the whole image.
    static SheetTransforms Of(const ChartPaper& paperOnCis, const cv::Size& scanSize);

    /// Writes the matrices to the log.
    void Print() const;
};
