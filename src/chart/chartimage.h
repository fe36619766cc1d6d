// One chart of a sheet: its part of the sheet image, which the extraction cuts out, and the lines and patches that its
// processor finds there. Coordinates are pixels of the sheet image.
#pragma once

#include <cstdint>
#include <memory>

#include "chart/vqimagebase.h"
#include "geometry/axis.h"
#include "geometry/lineequation.h"
#include "geometry/patchlist.h"
#include "geometry/patchmetrics.h"

enum class ChartType : int16_t {
    InvalidSize = -1,  ///< An iSis chart that is larger than the scan.
    None = 0,          ///< New, merged into another, or without any patch.
    Generic = 1,
    Standard = 2,
    iSis = 3,
    Strip = 4,
    Isolation = 5,
    Solid = 7,
};

/// The ID of a chart that is in no list yet, or that another has absorbed.
constexpr uint32_t kNoChartId = 99'999'999;

/// The sheet image itself is one too.
struct ChartImageBase : VQImageBase {
    ChartImageBase() = default;
    ChartImageBase(const ChartImageBase&) = default;
    ChartImageBase& operator=(const ChartImageBase&) = default;
    virtual ~ChartImageBase() = default;

    /// Whether the chart is of a type that takes part in the result.
    bool HasValidType() const { return chartType != ChartType::None && chartType != ChartType::InvalidSize; }

    /// Sets the quad to `area`, as far as that lies on the sheet, and the image to a view of the sheet's pixels there.
    void CutFrom(const VQImageBase& sheet, const cv::Rect& area);

    ChartType chartType = ChartType::None;
    bool edited = false;  ///< The scan was edited by the user.
    uint32_t id = kNoChartId;
    Quad quad;
    VQ::PatchList patchList;
    LineEquations railLineEqList_;  ///< One through each row of patches.
    LineEquations measLineEqList_;  ///< One through each column.
    PatchMetrics patchMetrics;
};

/// `area` with a rim of paper, without which the edge filter cannot see a chart's outer edges: 5 pixels above and
/// below it, and then on either side, as far as the sheet of `sheetSize` holds them.
cv::Rect AddPaperRim(const cv::Rect& area, const cv::Size& sheetSize);

/// The base of the families' classes. Made from another chart, it takes over all but the type.
template <ChartType kType>
struct ChartImageOfType : ChartImageBase {
    explicit ChartImageOfType(const ChartImageBase& source = ChartImageBase()) : ChartImageBase(source) {
        chartType = kType;
    }
};

/// A matrix of patches that hang together.
using StdChartImage = ChartImageOfType<ChartType::Standard>;

/// Patches that stand apart from each other.
using IsolationChartImage = ChartImageOfType<ChartType::Isolation>;

using SolidChartImage = ChartImageOfType<ChartType::Solid>;

/// A chart much longer than it is wide.
struct StripChartImage : ChartImageOfType<ChartType::Strip> {
    explicit StripChartImage(const ChartImageBase& source = ChartImageBase());

    Axis orientation = Axis::X;  ///< Along its length.
};

/// A chart of the class of `type`, with what `source` holds. Null for a type that has no class.
std::unique_ptr<ChartImageBase> CreateChartImage(ChartType type, const ChartImageBase& source = ChartImageBase());
