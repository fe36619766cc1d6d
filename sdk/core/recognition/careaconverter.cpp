#include "core/recognition/careaconverter.h"

#include <algorithm>
#include <optional>

#include "core/recognition/arearect.h"
#include "diagnostics/sdklog.h"

namespace {

using AreaPair = CAreaConverter::AreaPair;
using AreaNumbers = std::vector<uint32_t>;
using AreaRects = std::vector<cv::Rect2d>;

AreaRects GetAreaRects(const ZR5_ChartCoordinate& chart) {
    AreaRects rects(std::min<uint32_t>(chart.allAreaCount, AREA_MAX));
    for (size_t area = 0; area < rects.size(); ++area) rects[area] = AreaRect(chart, area);
    return rects;
}

/// By the left-top corners; the first of equals. There is at least one candidate.
uint32_t findNearestArea(const cv::Rect2d& reference, const AreaRects& areas, const AreaNumbers& candidates) {
    return std::ranges::min(candidates, {}, [&](uint32_t area) { return cv::norm(areas[area].tl() - reference.tl()); });
}

/// Nothing when no area or more than one overlaps `reference`.
std::optional<uint32_t> FindOnlyOverlap(const cv::Rect2d& reference, const AreaRects& areas) {
    const auto overlaps = [&](const cv::Rect2d& area) { return Overlap(reference, area); };
    if (std::ranges::count_if(areas, overlaps) != 1) return std::nullopt;
    return std::ranges::find_if(areas, overlaps) - areas.begin();
}

AreaNumbers FindFreeAreas(size_t recognisedCount, const std::vector<AreaPair>& pairs) {
    AreaNumbers free;
    for (uint32_t area = 0; area < recognisedCount; ++area) {
        if (std::ranges::find(pairs, area, &AreaPair::recognised) == pairs.end()) free.push_back(area);
    }
    return free;
}

/// Both charts have the same number of areas.
std::vector<AreaPair> createPairTable(const AreaRects& defined, const AreaRects& recognised) {
    std::vector<AreaPair> pairs;
    AreaNumbers unpaired;
    for (uint32_t area = 0; area < defined.size(); ++area) {
        const std::optional<uint32_t> partner = FindOnlyOverlap(defined[area], recognised);
        if (!partner) {
            unpaired.push_back(area);
            continue;
        }
        if (const auto rival = std::ranges::find(pairs, *partner, &AreaPair::recognised); rival != pairs.end()) {
            const bool wins = findNearestArea(recognised[*partner], defined, {rival->defined, area}) == area;
            unpaired.push_back(wins ? rival->defined : area);
            if (!wins) continue;
            pairs.erase(rival);
        }
        pairs.push_back({area, *partner});
    }
    for (const uint32_t area : unpaired)
        pairs.push_back({area, findNearestArea(defined[area], recognised, FindFreeAreas(recognised.size(), pairs))});
    return pairs;
}

void LogPair(const AreaPair& pair, const ZR5_AreaLayout& defined, const ZR5_AreaLayout& recognised) {
    constexpr const char* kName = "CAreaConverter::createPairTableSub";
    SDKLOG_printf("%s(defAreaNo:%u recAreaNo:%u angle:%u) start\n", kName, pair.defined, pair.recognised, 0);
    SDKLOG_printf("  defArea(rows:%u cols:%u patches:%u)\n", defined.rows, defined.columns, defined.patchCount);
    SDKLOG_printf("  recArea(rows:%u cols:%u patches:%u)\n", recognised.rows, recognised.columns,
                  recognised.patchCount);
    SDKLOG_printf("%s end\n", kName);
}

}  // namespace

ErrorCode CAreaConverter::SetChartCoordinateData(const ZR5_ChartCoordinate& definition,
                                                 const ZR5_ChartCoordinate& recognised) {
    if (definition.allAreaCount != recognised.allAreaCount) return kErrAreaCountsDiffer;
    m_pairTable = createPairTable(GetAreaRects(definition), GetAreaRects(recognised));
    for (const AreaPair& pair : m_pairTable)
        LogPair(pair, definition.areaLayout[pair.defined], recognised.areaLayout[pair.recognised]);
    return kOk;
}

PatchLists CAreaConverter::ConvertRecogPatchList(const PatchLists& lists) const {
    PatchLists converted(lists.size());
    uint32_t nextArea = 0;
    auto nextSpare = static_cast<uint32_t>(m_pairTable.size());
    for (uint32_t source = 0; source < lists.size(); ++source) {
        const bool isArea = lists[source].CountValidPatches() > 0;
        const auto pair =
            isArea ? std::ranges::find(m_pairTable, nextArea++, &AreaPair::recognised) : m_pairTable.end();
        const uint32_t destination = pair != m_pairTable.end() ? pair->defined : nextSpare++;
        converted.at(destination) = lists[source];
        SDKLOG_printf("%s src area=%d -> dst area=%d\n", "CAreaConverter::ConvertRecogPatchList", source, destination);
    }
    return converted;
}
