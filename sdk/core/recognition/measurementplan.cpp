// The core's plan for measuring a sheet, and its corrections while the sheet is measured.

#include <climits>
#include <numeric>

#include "core/cquillmarcore.h"
#include "core/recognition/barrier.h"
#include "core/recognition/patchpositiondata.h"
#include "diagnostics/sdklog.h"
#include "geometry/rearrangepatchlist.h"

namespace {

constexpr const char* kCorrection = "CQuillmarCore::GetCorrectionPatchPosition";
constexpr ExceptionErrors kCorrectionErrors = {kErrBandOutOfMemory, kErrBandCorrection, kErrBandCorrection};

/// Of a ZR5_MeasureMode.
constexpr uint32_t kResolutionBits = 0x7;

/// Makes the charts of `areas` standard charts with the outline and the patches of their lists.
void CreateStdChartImageFromLayout(PatchPosExtractor& extractor, std::span<const uint32_t> areas) {
    if (!extractor.Transforms()) return;
    ChartImageList& charts = extractor.WholeChartList();
    for (const uint32_t area : areas) {
        if (area >= extractor.WholePatchLists().size()) continue;
        if (area >= charts.Number()) charts.Add(std::make_unique<StdChartImage>());
        ChartImageBase& chart = *charts.GetAt(std::min<size_t>(area, charts.Number() - 1));
        chart.patchList = extractor.WholePatchLists()[area];
        // The chart holds its own copy by now, so the transform leaves the extractor's list in its
        // former pixels. The outline is read afterwards, so that it agrees with the transformed
        // patches.
        chart.patchList.Transform(extractor.Transforms()->m2);
        chart.quad = chart.patchList.rect_;
        chart.chartType = ChartType::Standard;
    }
}

std::vector<uint32_t> AllIndicesOf(const PatchLists& lists) {
    std::vector<uint32_t> indices(lists.size());
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

// Stops at the first list for which the check gives anything but 0. With no lists at all the
// answer is true.
bool AreWithinMargins(PatchPosExtractor& extractor) {
    return std::ranges::all_of(extractor.WholePatchLists(),
                               [&](VQ::PatchList& list) { return extractor.CheckPatchListForMargins(list, 0) == 0; });
}

}  // namespace

// ---- The patch-position record ----

void CQuillmarCore::ClearRecognitionData() {
    DeleteClippingData();
    SDKLOG_memoryInfo("after DeleteClippingData");
    // The offset is carried over the clearing by hand. Each LockPatches() here is a temporary that
    // ends with its statement, so its lock is not held during ClearPatchPositionData.
    const uint32_t offset = m_pBuffer->LockPatches().record.offset;
    m_pBuffer->ClearPatchPositionData();
    m_pBuffer->LockPatches().record.offset = offset;
}

void CQuillmarCore::WritePatchPositionData(const ChartPaper& paper, std::span<const uint32_t> excludedLists) {
    // One lock covers all three steps, so that nobody who takes it sees new patches beside an old
    // measuring order.
    const LockedPatches patches = m_pBuffer->LockPatches();
    ConvertPatchListToPatchPositionData(patches.record, m_pPatchExtractor->WholePatchLists(), paper, excludedLists);
    // Must follow the conversion, because each patch of the sequence is looked up among the
    // patches just written.
    GetWholePatchSequence(patches.record, m_pPatchExtractor->Sequence());
    // The conversion leaves this count alone. AddSamplePosition numbers the finished patches from
    // it, so a new plan has to start at 0.
    patches.record.correctedCount = 0;
}

void CQuillmarCore::changePatchListToPatchPositionData(const ChartPaper& paper) {
    constexpr const char* kName = "CQuillmarCore::changePatchListToPatchPositionData";
    SDKLOG_printf("%s start\n", kName);
    WritePatchPositionData(paper);
    SDKLOG_printf("%s end\n", kName);
}

void CQuillmarCore::resetPatchPositionData(std::span<const uint32_t> excludedLists) {
    constexpr const char* kName = "CQuillmarCore::resetPatchPositionData";
    SDKLOG_printf("%s start\n", kName);
    const ChartPaper& paper = m_pPatchExtractor->GetChartPaper();
    // The excluded lists are added on the right rather than subtracted on the left, where the
    // unsigned difference would wrap if more lists were excluded than exist. Inside the branch the
    // subtraction can no longer wrap.
    if (const size_t count = m_pPatchExtractor->WholePatchLists().size(); count > AREA_MAX + excludedLists.size()) {
        SDKLOG_printf("Too many (%u) areas.  First %u areas are used.\n",
                      static_cast<unsigned>(count - excludedLists.size()), AREA_MAX);
    }
    WritePatchPositionData(paper, excludedLists);
    SDKLOG_printf("%s end\n", kName);
}

// ---- The plan for a matched chart ----

ErrorCode CQuillmarCore::SetChartCoordinate(const ZR5_ChartCoordinate* definition) {
    const SheetLock lock = LockSheet();
    ResetPatchPosConvert();
    DeleteChartCoordinate();
    if (definition == nullptr) return kOk;

    ZR5_ChartCoordinate coordinate = *definition;
    // The host's image pointer counts only with flag 1. It is dropped in the local copy, so the
    // host's own structure stays unchanged.
    if (coordinate.imageFlag != 1) coordinate.chartImage.pImage = nullptr;
    constexpr ExceptionErrors kErrors = {kErrDefinitionNotStored, kErrDefinitionNotStored, kErrDefinitionNotStored};
    return RunBehindBarrier("CQuillmarCore::SetChartCoordinate", kErrors, [&] {
        m_chartDefinition.emplace(coordinate);
        return kOk;
    });
}

void CQuillmarCore::DeleteChartCoordinate() {
    // SetChartCoordinate comes here with the sheet already locked, so the same thread must be able
    // to take this lock again.
    const SheetLock lock = LockSheet();
    m_chartDefinition.reset();
}

// Turns the kept matching into the plan. Flag 1 plans all matched lists and makes a chart of each.
// Flag 0 checks the margins, leaves m_unmatchRecArea out of the record and makes charts only for
// m_modifyRecArea. Any higher flag succeeds without changing anything.
ErrorCode CQuillmarCore::CreatePatchListFromChartCoordinate() {
    const SheetLock lock = LockSheet();
    if (!m_chartDefinition || !m_matchedLists || !m_pPatchExtractor) return kErrNoMatchedChart;
    const uint32_t imageFlag = m_chartDefinition->Coordinate().imageFlag;
    if (imageFlag > 1) return kOk;
    const bool wasAligned = imageFlag == 1;

    if (wasAligned || !m_patchPosConvert.empty()) m_pBuffer->SetMeasurePoints(m_patchPosConvert);
    PatchPosExtractor& extractor = *m_pPatchExtractor;
    extractor.ReplacePatchLists(*m_matchedLists);
    for (VQ::PatchList& list : extractor.WholePatchLists()) {
        list.SetResolutionMode(ResolutionMode());
        RearrangePatchList(list);
    }
    // By now the extractor holds the matched lists, but the sequence and the patch-position record
    // have not been rewritten, so a refusal here leaves those two as they were.
    if (!wasAligned && !AreWithinMargins(extractor)) return kErrPatchOutsideMargins;

    // The order has to be settled before resetPatchPositionData, which copies the extractor's
    // sequence into the record.
    extractor.OptimizeSequence(MeasurementSequencerParams{});
    resetPatchPositionData(wasAligned ? std::span<const uint32_t>() : m_unmatchRecArea);
    CreateStdChartImageFromLayout(extractor, wasAligned ? AllIndicesOf(*m_matchedLists) : m_modifyRecArea);
    return kOk;
}

// ---- The measurement ----

void CQuillmarCore::SetMeasurementMode(uint32_t mode) {
    const SheetLock lock = LockSheet();
    // Kept even without an extractor, since CreatePatchListFromChartCoordinate and CorrectByBand
    // read it later. The extractor gets only the low three bits: a mode of 0xD gives it 5.
    m_measurementMode = mode;
    if (!m_pPatchExtractor) return;
    m_pPatchExtractor->SetResolutionMode(mode & kResolutionBits);
    // The record's sample count decides when a patch is complete, so it has to follow the grids of
    // the new resolution.
    CopySampleGrids(m_pBuffer->LockPatches().record, m_pPatchExtractor->WholePatchLists());
}

uint8_t CQuillmarCore::ResolutionMode() const {
    const SheetLock lock = LockSheet();
    return m_measurementMode & kResolutionBits;
}

// A call with a null band starts the corrections, and the calls with bands follow it. Exceptions
// from either step become error codes at the barrier, and the sheet stays locked throughout.
ErrorCode CQuillmarCore::GetCorrectionPatchPosition(const uint8_t* band, uint32_t width, uint32_t start, uint32_t end) {
    const SheetLock lock = LockSheet();
    SDKLOG_printf("%s(width:%u start:%u end:%u) start\n", kCorrection, width, start, end);
    SDKLOG_memoryInfo();
    const ErrorCode result = RunBehindBarrier(kCorrection, kCorrectionErrors, [&] {
        if (band == nullptr) return BeginCorrections();
        // The width must fit the int it is cast to below. Taking the larger of start and end
        // bounds both, whichever way round they come.
        if (!m_pPatchExtractor || width > INT_MAX || std::max(start, end) >= ZR5_CIS_LINE_MAX)
            return kErrBandCorrection;
        return CorrectByBand({band, static_cast<int>(width), static_cast<int>(start), static_cast<int>(end)});
    });
    SDKLOG_printf("%s -> %d\n", kCorrection, result);
    return result;
}

/// The bands are compared with the lines of the sheet in which the patches were found, as the unit sent them. The store
/// holds them until the first band arrives, beside any line that the unit has sent since, even far beyond the sheet.
ErrorCode CQuillmarCore::BeginCorrections() {
    // Requests of an earlier measurement are dropped first, and stay dropped if one of the later
    // steps fails.
    m_pBuffer->LockPatches().patchSequence.clear();
    cv::Mat scan;
    if (const ErrorCode error = CopyStoredSheet(scan)) return error;
    if (!m_pPatchExtractor) return kErrBandCorrection;

    IntakeOptions options = {.noPreProcess = true};
    // Pre-processing is switched off for this intake, so the paper found earlier is handed over
    // where it is known.
    if (m_sheetGeometry) options.chartPaper = m_sheetGeometry->paper;
    return m_pPatchExtractor->SetCisWholeImage(scan, options) == AlgoResult::SUCCESS ? kOk : kErrBandCorrection;
}

ErrorCode CQuillmarCore::CorrectByBand(const CapturedBand& band) {
    SDKLOG_printf("m_measurementMode: 0x%X\n", m_measurementMode);
    const BandCorrection correction =
        m_measurementMode & ZR5_MODE_NO_CORRECTION ? BandCorrection::Skip : BandCorrection::Apply;
    const auto [measured, points] = m_pPatchExtractor->MeasureLocalImageMisalignment(band, correction);
    SDKLOG_printf("MeasureLocalImageMisalignment -> %d(%s)\n", static_cast<int>(measured), GetAlgoResultName(measured));

    ErrorCode result = kOk;
    // A band in which no area is found is no error. The points that came with it, if any, are
    // still requested.
    if (measured == AlgoResult::SUCCESS || measured == AlgoResult::AREA_NOT_FOUND) {
        RequestPoints(points);
    } else if (measured == AlgoResult::OUT_OF_MEMORY) {
        result = kErrBandOutOfMemory;
    } else {
        SDKLOG_printf("%s: Error: MeasureLocalImageMisalignment returned %d\n", kCorrection,
                      static_cast<int>(measured));
        result = kErrBandCorrection;
    }
    SDKLOG_memoryInfo("after DeletePatchVector");
    return result;
}

void CQuillmarCore::RequestPoints(std::span<const PatchInfo> points) {
    LockedPatches patches = m_pBuffer->LockPatches();
    // Taken before appending, so that the dump shows only the new requests: with 40 held and 5
    // points added, it starts at 40 and covers 5.
    const auto first = static_cast<uint32_t>(patches.patchSequence.size());
    AppendPatchSequence(patches, points);
    // The dump goes through m_pBuffer again and should not run under this lock. `patches` must not
    // be used after this line.
    patches.lock.unlock();

    SDKLOG_printf("%s:\n", kCorrection);
    m_pBuffer->DumpRequestedPatches(first, static_cast<uint32_t>(points.size()));
}

void CQuillmarCore::WriteCsvLogs() const {
    const SheetLock lock = LockSheet();
    if (m_pPatchExtractor) m_pPatchExtractor->WriteCsvLogs();
}
