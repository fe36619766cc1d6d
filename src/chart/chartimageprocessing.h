// Recognises the charts of a sheet, each with the processor of its family.
#pragma once

#include <memory>
#include <span>

#include "chart/chartimagelist.h"
#include "chart/chartprocessorbase.h"
#include "geometry/bounds.h"

/// Null for a type of chart that is not recognised.
std::unique_ptr<ChartProcessorBase> CreateChartProcessor(ChartImageBase& chart, const VQImageBase& wholeImage);

namespace ChartImageProcessing {

/// Fills in the lines and patches of every chart; one without any loses its type. The charts of an edited sheet become
/// edited too. `unreadAreas` are the areas of print that the extraction took for no chart, in pixels of the sheet.
///
/// SUCCESS when any chart was recognised. Otherwise the first failure that has a cause, or else AREA_NOT_FOUND.
AlgoResult DoChartRecognition(ChartImageList& charts, const ChartImageBase& wholeImage,
                              std::span<const Bounds> unreadAreas = {});

}  // namespace ChartImageProcessing
