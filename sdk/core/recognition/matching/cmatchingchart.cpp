#include "core/recognition/matching/cmatchingchart.h"

#include <algorithm>
#include <utility>

#include "core/recognition/arearect.h"
#include "core/recognition/matching/papersizes.h"
#include "core/recognition/measureunits.h"

namespace {

/// How the sheet was fed, clockwise.
enum class Angle { Deg0, Deg90, Deg180, Deg270 };

/// What is compared of a recognised list.
struct RecognisedArea {
    cv::Rect2d rect;  ///< In 0.01 mm from the paper's left-top corner.
    ZR5_AreaLayout layout;
};

PaperSize SheetOf(const ZR5_ChartCoordinate& chart) { return {chart.sheetWidth, chart.sheetHeight}; }

PaperSize MeasurePaper(const ChartPaper& paper) {
    const cv::Size2f pixels = CalcQuadSideLengths(paper.paperFrameRect);
    return {static_cast<uint32_t>(PixelToMeasureUnit(pixels.width)),
            static_cast<uint32_t>(PixelToMeasureUnit(pixels.height))};
}

/// The valid patches without a break along the first row and down the first column, and all valid ones.
ZR5_AreaLayout CountValidLayout(const VQ::PatchList& list) {
    ZR5_AreaLayout layout{.rows = 0, .columns = 0, .patchCount = static_cast<uint32_t>(list.CountValidPatches())};
    while (list.FindPatch(layout.rows, 0, true) != nullptr) ++layout.rows;
    while (list.FindPatch(0, layout.columns, true) != nullptr) ++layout.columns;
    return layout;
}

/// In 0.01 mm from the paper's left-top corner.
cv::Rect2d GetRecogAreaQuad(const VQ::PatchList& list, const ChartPaper& paper) {
    const auto onPaper = [&](const cv::Point& corner) {
        const cv::Point2f pixels = corner - paper.paperFrameRect.lt;
        return cv::Point2d(PixelToMeasureUnit(pixels.x), PixelToMeasureUnit(pixels.y));
    };
    return {onPaper(list.rect_.lt), onPaper(list.rect_.rb)};
}

std::vector<RecognisedArea> DescribeAreas(const PatchLists& lists, const ChartPaper& paper) {
    std::vector<RecognisedArea> areas;
    for (const VQ::PatchList& list : lists) areas.push_back({GetRecogAreaQuad(list, paper), CountValidLayout(list)});
    return areas;
}

/// The definition at the largest scale at which its sheet fits the paper.
ZR5_ChartCoordinate SetPaperCoordinate(ZR5_ChartCoordinate chart, PaperSize paper) {
    if (paper.IsLandscape() != SheetOf(chart).IsLandscape()) std::swap(paper.width, paper.height);
    const float ratio = std::min(static_cast<float>(paper.width) / static_cast<float>(chart.sheetWidth),
                                 static_cast<float>(paper.height) / static_cast<float>(chart.sheetHeight));
    const auto scale = [ratio](auto&... lengths) { ((lengths = Truncate(static_cast<float>(lengths) * ratio)), ...); };
    scale(chart.sheetWidth, chart.sheetHeight);
    for (ZR5_AreaCoordinate& area : UsedEntries(chart.areaCoordinate, chart.allAreaCount))
        scale(area.left, area.top, area.patchWidth, area.patchHeight, area.intervalX, area.intervalY);
    return chart;
}

/// The defined area where the sheet turned by `angle` puts it.
cv::Rect2d GetDefAreaQuad(const ZR5_ChartCoordinate& chart, uint32_t area, Angle angle) {
    const cv::Rect2d rect = AreaRect(chart, area);
    const double fromRight = chart.sheetWidth - rect.br().x;
    const double fromBottom = chart.sheetHeight - rect.br().y;
    switch (angle) {
        case Angle::Deg90: return {fromBottom, rect.x, rect.height, rect.width};
        case Angle::Deg180: return {fromRight, fromBottom, rect.width, rect.height};
        case Angle::Deg270: return {rect.y, fromRight, rect.height, rect.width};
        default: return rect;
    }
}

bool HasLayout(const ZR5_AreaLayout& found, ZR5_AreaLayout defined, Angle angle) {
    if (angle == Angle::Deg90 || angle == Angle::Deg270) std::swap(defined.rows, defined.columns);
    return found.rows == defined.rows && found.columns == defined.columns && found.patchCount == defined.patchCount;
}

ErrorCode CheckAreaMatch(const ZR5_ChartCoordinate& chart, std::span<const RecognisedArea> areas, Angle angle) {
    const auto hasPatches = [](const RecognisedArea& area) { return area.layout.patchCount > 0; };
    if (std::ranges::count_if(areas, hasPatches) != chart.allAreaCount) return kErrMatchAreaCount;

    for (uint32_t defined = 0; defined < chart.allAreaCount; ++defined) {
        const cv::Rect2d rect = GetDefAreaQuad(chart, defined, angle);
        const auto overlaps = [&](const RecognisedArea& area) { return Overlap(rect, area.rect); };
        const auto found = std::ranges::find_if(areas, overlaps);
        if (found == areas.end()) return kErrMatchAreaMissing;
        if (std::any_of(found + 1, areas.end(), overlaps)) return kErrMatchAreaSplit;
        if (!HasLayout(found->layout, chart.areaLayout[defined], angle)) return kErrMatchPatchCount;
    }
    return kOk;
}

/// Tries the two angles at which the definition's sheet lies like the paper.
ErrorCode AnalyzeChartMatching(const ZR5_ChartCoordinate& definition, const PaperSize& paper,
                               std::span<const RecognisedArea> areas) {
    const bool liesAsDefined = paper.IsLandscape() == SheetOf(definition).IsLandscape();
    const ZR5_ChartCoordinate chart = SetPaperCoordinate(definition, paper);
    const ErrorCode first = CheckAreaMatch(chart, areas, liesAsDefined ? Angle::Deg0 : Angle::Deg90);
    const ErrorCode second = CheckAreaMatch(chart, areas, liesAsDefined ? Angle::Deg180 : Angle::Deg270);
    if (first == kOk && second == kOk) return kErrMatchAmbiguous;
    if (first == kOk || second == kOk) return kOk;
    return second == kErrMatchPatchCount ? second : first;
}

}  // namespace

ErrorCode CMatchingChart::GetMatchingResult() {
    const ChartPaper& paper = m_extractor.GetChartPaper();
    const PaperSize paperSize = MeasurePaper(paper);

    const bool isComparable = IsStandardPaper(SheetOf(m_definition));
    ErrorCode result = kOk;
    if (isComparable) {
        result = IsStandardPaper(paperSize)
                     ? AnalyzeChartMatching(m_definition, paperSize, DescribeAreas(m_recognised, paper))
                     : kErrMatchPaperSize;
    }
    const bool fits = isComparable && (result == kOk || result == kErrMatchAmbiguous);
    m_matched = fits ? MatchedLists{m_recognised} : LocateDefinedAreas(m_extractor, m_recognised, m_definition);
    return result;
}
