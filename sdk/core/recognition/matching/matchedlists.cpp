#include "core/recognition/matching/matchedlists.h"

#include <algorithm>
#include <optional>

#include "core/recognition/arearect.h"
#include "core/recognition/chartdefinition.h"
#include "core/recognition/matching/extrapolation.h"
#include "core/recognition/measureunits.h"
#include "geometry/rotation.h"

namespace {

cv::Matx23d Shift(const cv::Point& by) { return cv::Matx23d(1, 0, by.x, 0, 1, by.y); }

cv::Rect2d BoxOf(const Quad& quad) { return {cv::Point2d(quad.lt), cv::Point2d(quad.rb)}; }

int ToPixels(double length) { return RoundHalfAwayToInt(length * kPixelsPerInch / kMeasureUnitsPerInch); }

void DisableArea(VQ::PatchList& list) {
    for (PatchInfo& patch : list.patches) patch.flags |= kPatchIgnored;
}

void EnableBlock(VQ::PatchList& list, GridPosition start, const ZR5_AreaLayout& size) {
    const Bounds block =
        Bounds::Of(cv::Rect(start.col, start.row, static_cast<int>(size.columns), static_cast<int>(size.rows)));
    for (PatchInfo& patch : list.patches) {
        if (IsPointInRect(block, cv::Point(patch.col, patch.row))) patch.flags &= ~kPatchIgnored;
    }
}

/// How many rows and columns of an area that starts at `start` lie beyond the list.
cv::Size CountMissingLines(const VQ::PatchList& list, GridPosition start, const ZR5_AreaLayout& area) {
    const auto beyond = [](uint32_t end, uint32_t count) { return static_cast<int>(end > count ? end - count : 0); };
    return {beyond(start.col + area.columns, list.cols), beyond(start.row + area.rows, list.rows)};
}

GridPosition StartOf(const PatchPosConvert& entry) { return {entry.recRow, entry.recCol}; }

class AreaLocator {
public:
    AreaLocator(const PatchPosExtractor& extractor, const PatchLists& recognised, const ZR5_ChartCoordinate& definition)
        : m_extractor(extractor),
          m_definition(definition),
          m_paper(extractor.GetChartPaper()),
          m_paperOrigin(m_paper.paperFrameRect.BoundingBox().Rect().tl()),
          m_centreOnCis(m_paper.rotationCentre - WholeImageOffset(extractor.RawImageSize())),
          m_matched{recognised} {}

    MatchedLists Run() && {
        const std::vector<uint16_t> unmatchedDefAreas = CreateMatchPos();
        ApplyMatchPos();
        AddUnmatchedDefAreas(unmatchedDefAreas);
        for (VQ::PatchList& list : m_matched.lists) m_extractor.CheckPatchListForMargins(list, 0);
        return std::move(m_matched);
    }

private:
    /// Returns the defined areas that were not found.
    std::vector<uint16_t> CreateMatchPos() {
        std::vector<uint16_t> unmatchedDefAreas;
        for (uint16_t area = 0; area < m_definition.allAreaCount; ++area) {
            const std::optional<PatchPosConvert> entry = FindDefinedArea(area);
            if (entry && LacksOnlyRowsOrOnlyColumns(*entry))
                m_matched.matchPos.push_back(*entry);
            else
                unmatchedDefAreas.push_back(area);
        }
        for (uint32_t list = 0; list < m_matched.lists.size(); ++list) {
            if (std::ranges::count(m_matched.matchPos, list, &PatchPosConvert::recArea) == 0)
                m_matched.unmatchRecArea.push_back(list);
        }
        return unmatchedDefAreas;
    }

    Quad DefinedQuadOnCis(uint16_t area) const {
        const cv::Rect2d rect = AreaRect(m_definition, area);
        const cv::Point first = m_paperOrigin + cv::Point(ToPixels(rect.x), ToPixels(rect.y));
        const cv::Point last = first + cv::Point(ToPixels(rect.width), ToPixels(rect.height));
        return RotateQuad(Quad::Of({first.x, first.y, last.x, last.y}), -m_paper.angle, m_centreOnCis);
    }

    /// In the first list that offers a start.
    std::optional<PatchPosConvert> FindDefinedArea(uint16_t area) {
        const ZR5_AreaLayout& layout = m_definition.areaLayout[area];
        const Quad defined = DefinedQuadOnCis(area);
        for (size_t index = 0; index < m_matched.lists.size(); ++index) {
            const VQ::PatchList& list = m_matched.lists[index];
            const std::optional<Quad> outer = GetOuterQuad(list);
            if (!outer || !Overlap(BoxOf(defined), BoxOf(*outer))) continue;

            const bool isSameSize = list.rows == layout.rows && list.cols == layout.columns;
            if (isSameSize && !m_offset) m_offset = outer->lt - defined.lt;
            if (const std::optional start = isSameSize ? GridPosition() : FindStart(defined.lt, list, *outer))
                return PatchPosConvert{.recArea = static_cast<uint16_t>(index),
                                       .recRow = start->row,
                                       .recCol = start->col,
                                       .defArea = area};
        }
        return std::nullopt;
    }

    bool LacksOnlyRowsOrOnlyColumns(const PatchPosConvert& entry) const {
        const cv::Size missing = MissingLines(entry);
        return missing.width == 0 || missing.height == 0;
    }

    cv::Size MissingLines(const PatchPosConvert& entry) const {
        return CountMissingLines(m_matched.lists[entry.recArea], StartOf(entry),
                                 m_definition.areaLayout[entry.defArea]);
    }

    void ApplyMatchPos() {
        for (VQ::PatchList& list : m_matched.lists) DisableArea(list);
        for (const PatchPosConvert& entry : m_matched.matchPos) {
            VQ::PatchList& list = m_matched.lists[entry.recArea];
            EnableBlock(list, StartOf(entry), m_definition.areaLayout[entry.defArea]);

            const cv::Size missing = MissingLines(entry);
            if (missing == cv::Size()) continue;
            AddLines(list, entry.recArea, Axis::Y, missing.height, StartOf(entry), m_paper.paperFrameRect);
            AddLines(list, entry.recArea, Axis::X, missing.width, StartOf(entry), m_paper.paperFrameRect);
            m_matched.modifyRecArea.push_back(entry.recArea);
        }
    }

    /// They are taken to be displaced on the paper like the first area that was found whole.
    void AddUnmatchedDefAreas(std::span<const uint16_t> areas) {
        if (areas.empty()) return;
        const PatchLists defined = CreatePatchListFromCoordinate(m_definition, m_extractor.ResolutionMode());
        for (const uint16_t area : areas) {
            const auto index = static_cast<uint16_t>(m_matched.lists.size());
            VQ::PatchList& list = m_matched.lists.emplace_back(defined[area]);
            for (PatchInfo& patch : list.patches) patch.area = index;
            list.Transform(Shift(m_paperOrigin + m_offset.value_or(cv::Point())));
            RotatePatchList(list, -m_paper.angle, m_centreOnCis);
            m_matched.modifyRecArea.push_back(index);
            m_matched.matchPos.push_back({.recArea = index, .defArea = area});
        }
    }

    const PatchPosExtractor& m_extractor;
    const ZR5_ChartCoordinate& m_definition;
    const ChartPaper m_paper;
    const cv::Point m_paperOrigin;  ///< Of the upright paper.
    const cv::Point m_centreOnCis;  ///< About which the paper was turned upright.
    MatchedLists m_matched;
    std::optional<cv::Point> m_offset;  ///< From where an area is defined to where it was recognised, in pixels.
};

}  // namespace

MatchedLists LocateDefinedAreas(const PatchPosExtractor& extractor, const PatchLists& recognised,
                                const ZR5_ChartCoordinate& definition) {
    return AreaLocator(extractor, recognised, definition).Run();
}
