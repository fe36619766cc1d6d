// The edges between dark and light on the rows or the columns of a grey image. Once they are found, the QR detector
// reads no more pixels.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "geometry/axis.h"

struct QREdge {
    float position;  ///< Along the scan line, in pixels: where the level is halfway between its two sides.
    bool isRising;   ///< From dark to light.
};

/// One scan line with at least two edges.
struct QREdgeList {
    int line;  ///< The y of a row, the x of a column.
    std::vector<QREdge> edges;

    float Start() const { return edges.front().position; }
    float End() const { return edges.back().position; }
};

/// The scan lines along one axis.
struct QRScanLines {
    std::vector<QREdgeList> lists;  ///< In the order of their line numbers.
    int length = 0;                 ///< Of the image along a scan line, in pixels.

    /// Whether the edges of `list` reach across most of the image, as those of a line through the symbol do.
    bool CrossesSymbol(const QREdgeList& list) const;
};

/// Scans the rows (Axis::X) or the columns of `image`, each over the positions in `range`.
QRScanLines DetectEdges(const cv::Mat& image, Axis axis, const cv::Range& range, int minContrast);
