// Draws the boundaries between a chart's rows, and those between its columns, as thin lines.
#pragma once

#include <opencv2/core.hpp>

#include "chart/chartimage.h"

/// Of the size of the chart's image; 255 on the lines and 0 elsewhere.
struct EdgeImages {
    cv::Mat edgeImageH;
    cv::Mat edgeImageV;
};

namespace EdgeFilterExt {

/// A chart with regular gaps between its patches has edges to spare, so only its strong and long ones are kept.
EdgeImages DoEdgeFilterExt(const ChartImageBase& chart);

}  // namespace EdgeFilterExt
