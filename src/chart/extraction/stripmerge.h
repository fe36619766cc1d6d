// Joins the pieces of strips.
#pragma once

#include "chart/chartimagelist.h"
#include "chart/extraction/fragments.h"

/// Grows the quad of every strip of one orientation over the charts and fragments that continue it. Those charts are
/// left with a zero quad, and those fragments are removed. Images are not cut anew.
void MergeStrips(Axis orientation, const cv::Size& sheetSize, const Bounds& paperInnerBounds, Fragments& fragments,
                 const ChartImageList& charts);
