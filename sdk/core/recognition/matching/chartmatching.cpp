// CQuillmarCore: matching the recognised sheet to a definition that the host supplies afterwards.

#include <algorithm>

#include "core/cquillmarcore.h"
#include "core/recognition/barrier.h"
#include "core/recognition/matching/cmatchingchart.h"
#include "diagnostics/sdklog.h"

namespace {

constexpr const char* kMatchingChart = "CQuillmarCore::MatchingChart";

bool HasImageAndRects(const ZR5_ChartCoordinate& definition) {
    // Exactly 1 is asked for, so MatchingChart refuses a definition with an imageFlag of 2, say,
    // which takes neither of its two ways.
    return definition.imageFlag == 1 && definition.chartImage.pImage != nullptr &&
           IsInRange<uint32_t>(1, definition.clipRects.count, AREA_MAX);
}

/// Puts the store's chart back at the end of a scope.
class StoredChartKeeper {
public:
    // Saves layout and coordinate now, for the destructor to write back in whatever way the scope
    // is left. The buffer's measure points are not covered.
    explicit StoredChartKeeper(CBuffer& buffer) : m_buffer(buffer) { m_buffer.GetChartData(&m_layout, &m_coordinate); }
    StoredChartKeeper(const StoredChartKeeper&) = delete;
    StoredChartKeeper& operator=(const StoredChartKeeper&) = delete;
    ~StoredChartKeeper() { m_buffer.SetChartData(&m_layout, &m_coordinate); }

private:
    CBuffer& m_buffer;
    ZR5_ChartLayout m_layout{};
    ZR5_ChartCoordinate m_coordinate{};
};

}  // namespace

ErrorCode CQuillmarCore::MatchingChart(ZR5_ChartCoordinate& coordinate, std::span<ZR5_PatchMeasurePoint> points,
                                       const ZR5_ChartCoordinate& definition) {
    const SheetLock lock = LockSheet();
    SDKLOG_printf("%s start\n", kMatchingChart);
    SDKLOG_memoryInfo();
    const ErrorCode result = RunBehindBarrier(kMatchingChart, kChartMatchingErrors, [&] {
        // Dropped before the first check, so that a refused definition does not leave the lists of
        // an earlier match in place.
        m_matchedLists.reset();
        if (const ErrorCode error = SetChartCoordinate(&definition)) return error;
        const ZR5_ChartCoordinate& stored = m_chartDefinition->Coordinate();
        if (CheckDefinitionSize(stored) != PREMEASURE_OK) return kErrInvalidArgument;
        if (!m_pPatchExtractor) return kErrNoExtractor;
        if (stored.imageFlag == 0) return MatchByGeometry(stored, coordinate, points);
        return HasImageAndRects(stored) ? MatchByImage(stored, coordinate, points) : kErrInvalidArgument;
    });
    SDKLOG_printf("%s -> %d\n", kMatchingChart, result);
    return result;
}

ErrorCode CQuillmarCore::MatchByGeometry(const ZR5_ChartCoordinate& definition, ZR5_ChartCoordinate& coordinate,
                                         std::span<ZR5_PatchMeasurePoint> points) {
    CMatchingChart matching(*m_pPatchExtractor, m_pPatchExtractor->WholePatchLists(), definition);
    SDKLOG_memoryInfo("before GetMatchingResult");
    const ErrorCode finding = matching.GetMatchingResult();
    SDKLOG_memoryInfo("after GetMatchingResult");

    // Must be made before AdoptMatching, which puts the matched chart in the store.
    // GetChartPaperMeasPoint takes its layout from there, so the recognised chart may come back
    // only when the points have been delivered, at the end of this method.
    const StoredChartKeeper recognisedChart(*m_pBuffer);
    AdoptMatching(matching);
    if (finding == kErrMatchPatchCount) coordinate = {};
    m_pBuffer->GetChartData(nullptr, &coordinate);
    coordinate.imageFlag = 0;
    // AdoptMatching has just set both the lists and the table. The table is passed along because
    // the new conversions were not put in the buffer.
    const ErrorCode delivery = GetChartPaperMeasPoint(points, &*m_matchedLists, &m_patchPosConvert);
    SDKLOG_memoryInfo("after GetMatchingData");
    // Whatever the matching found has been delivered by now, even when it ended in an error; that
    // error is returned only if the delivery itself went well.
    return delivery != kOk ? delivery : finding;
}

ErrorCode CQuillmarCore::MatchByImage(const ZR5_ChartCoordinate& definition, ZR5_ChartCoordinate& coordinate,
                                      std::span<ZR5_PatchMeasurePoint> points) {
    if (const ErrorCode error = RefCisImage(definition)) return error;
    // Unlike MatchByGeometry, this puts no earlier chart back: what RefCisImage leaves in the
    // store stays there.
    m_pBuffer->GetChartData(nullptr, &coordinate);
    SDKLOG_memoryInfo("after ReadLayoutCoordinate");
    coordinate.imageFlag = 1;
    const ErrorCode delivery = GetClippingData(&coordinate.chartImage, &coordinate.clipRects, points);
    SDKLOG_memoryInfo("after GetClippingData");
    return delivery;
}

/// Keeps the matched lists for the measurement, and makes their layout the store's.
void CQuillmarCore::AdoptMatching(const CMatchingChart& matching) {
    const MatchedLists& matched = matching.GetPatchList();
    RecogResult result =
        GetValidPatchRecogResult(matched.lists, m_pPatchExtractor->GetChartPaper(), matching.Placement());
    m_pBuffer->SetChartData(&result.layout, &result.coordinate);
    m_patchPosConvert = std::move(result.conversions);
    // Copied, since `matching` belongs to the caller and ends with it, while these lists are
    // needed for longer.
    m_matchedLists = matched.lists;
    m_modifyRecArea = matched.modifyRecArea;
    m_unmatchRecArea = matched.unmatchRecArea;
}

bool CQuillmarCore::GetExistDisablePatchInRecogPatchList() const {
    constexpr const char* kName = "CQuillmarCore::GetExistDisablePatchInRecogPatchList";
    const SheetLock lock = LockSheet();
    SDKLOG_printf("%s start\n", kName);
    // A list counts when at least one patch is valid and at least one is not usable. One without a
    // single valid patch is passed over, as it is not partly but wholly out of use.
    const auto isPartlyDisabled = [](const VQ::PatchList& list) {
        return list.CountValidPatches() > 0 && !std::ranges::all_of(list.patches, IsUsable);
    };
    const bool exists =
        m_pPatchExtractor && std::ranges::any_of(m_pPatchExtractor->WholePatchLists(), isPartlyDisabled);
    SDKLOG_printf("%s end\n", kName);
    return exists;
}
