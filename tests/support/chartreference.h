// What the core makes of a chart definition for the alignment, made here from a simulated sheet.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/patchlist.h"
#include "simulator/sheet/printedsheet.h"

/// The sheet's patches in its own pixels, a list for each area.
PatchLists MakeReferenceLists(const sim::PrintedSheet& sheet);

/// The patches alone, in their colours and on whole pixels of a white sheet; CV_8UC3.
cv::Mat DrawColourReference(const sim::PrintedSheet& sheet);

/// The paper of an earlier, upright scan; CV_8UC1.
cv::Mat ScanGreyReference(const sim::PrintedSheet& sheet);
