// The centres of the patches, as the host receives them.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "core/recognition/recogresult.h"

/// Where a patch of the layout lies in the lists, if not at its own place.
using PatchConverter = std::function<std::optional<PatchKey>(PatchKey defined)>;

/// By the first entry of `table` that fits. The table must outlive the converter.
PatchConverter ConvertBy(const ConversionTable& table);

/// Prefers a valid patch. Null, and a line for the debugger, when the lists have none at `key`.
const PatchInfo* FindPatchFromPatchList(const PatchLists& lists, PatchKey key);

/// `centre` and `origin` are in the same upright pixels.
ZR5_PatchMeasurePoint ToMeasurePoint(const cv::Point2d& centre, PatchKey key, const cv::Point& origin);

/// Writes a point for each patch of `layout` that the upright `lists` have, in its order and as far as there is room.
void ListMeasurePoints(std::span<ZR5_PatchMeasurePoint> points, const ZR5_ChartLayout& layout, const PatchLists& lists,
                       const PatchConverter& convert, const cv::Point& origin);

/// Turns lists in the pixels of a scan of `scanSize` as their paper was turned upright.
PatchLists TurnUpright(PatchLists lists, const ChartPaper& paper, const cv::Size& scanSize);
