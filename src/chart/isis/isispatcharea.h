// Where the patches of an iSis chart lie, in pixels of the sheet image. The rectangles may reach beyond it.
#pragma once

#include <opencv2/core.hpp>
#include <optional>

#include "chart/isis/isisbar.h"
#include "chart/isis/isispositioningmarker.h"
#include "chart/vqimagebase.h"
#include "imaging/arealabeling.h"

/// The bar's width and 3 mm on either side, from the first marker to the last on which both sides agree. Nothing
/// when a side has no marker or the first is of no likely size.
std::optional<cv::Rect> ExtractISIPatchArea(const iSisBar& bar, const iSisMarkerColumns& columns);

/// For matrix mode without markers: the bar's width, from the printed area next to the bar to the far end of the scan.
cv::Rect GetiSisModePatchArea(const iSisBar& bar, const VQImageBase& sheet, const AreaLabeling& labeling);
