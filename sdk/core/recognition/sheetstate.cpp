// The core's extractor, and its copy of where the sheet lies.

#include "core/cquillmarcore.h"
#include "diagnostics/sdklog.h"

ErrorCode CQuillmarCore::SetCISImage(const cv::Mat& image, const IntakeOptions& options) {
    constexpr const char* kName = "CQuillmarCore::SetCISImage";
    SDKLOG_printf("%s(width:%u height:%u bEdit:%d) {\n", kName, image.cols, image.rows, options.edit);
    // Stands when no extractor could be made.
    ErrorCode result = kErrNoExtractor;
    if (RenewPatchPosExtractor(kModeNoiseReduction)) {
        const AlgoResult intake = m_pPatchExtractor->SetCisWholeImage(image, options);
        SDKLOG_memoryInfo("after SetCisWholeImage");
        result = intake == AlgoResult::SUCCESS ? kOk : RefusedScanError(intake, kErrScanRefused);
        if (result != kOk) SetPremeasurementError(intake, PREMEASURE_E_UNEXPECTED);
    }
    SDKLOG_printf("} %s -> %d\n", kName, result);
    return result;
}

bool CQuillmarCore::RenewPatchPosExtractor(uint32_t mode) {
    // The old extractor goes before the new one is made, so the two do not take up memory
    // together. If the making fails, none is left.
    DeletePatchPosExtractor();
    m_pPatchExtractor = MakeOwnedExtractor(mode);
    SDKLOG_memoryInfo("after CreatePatchPosExtractor");
    return m_pPatchExtractor != nullptr;
}

void CQuillmarCore::DeletePatchPosExtractor() {
    if (!m_pPatchExtractor) return;
    m_pPatchExtractor.reset();
    SDKLOG_memoryInfo("after DeletePatchPosExtractor");
}

void CQuillmarCore::ForgetSheet() {
    m_combineRotation = 0;
    m_sheetGeometry.reset();
    DeleteTemplateMatchingResult();
}

void CQuillmarCore::UpdateChartPaper(const PatchPosExtractor& extractor) {
    // The first geometry stays until it is reset, so later calls for the same sheet do not replace
    // it.
    if (m_sheetGeometry) return;
    const ChartPaper& paper = extractor.GetChartPaper();
    // Without transforms nothing is stored, and GetChartPaper goes on asking the extractor.
    if (const auto& transforms = extractor.Transforms())
        m_sheetGeometry = {.cisToPaper = transforms->m4, .paperToCis = transforms->m3, .paper = paper};
}

void CQuillmarCore::ReplaceChartPaper() {
    // Without this reset UpdateChartPaper would return at once and keep the old geometry.
    m_sheetGeometry.reset();
    UpdateChartPaper(*m_pPatchExtractor);
}

ChartPaper CQuillmarCore::GetChartPaper() const {
    const SheetLock lock = LockSheet();
    // The stored copy comes first. It outlasts the extractor, which RenewPatchPosExtractor
    // replaces.
    if (m_sheetGeometry) return m_sheetGeometry->paper;
    return m_pPatchExtractor ? m_pPatchExtractor->GetChartPaper() : ChartPaper();
}

PatchLists CQuillmarCore::ExtractorLists() const {
    return m_pPatchExtractor ? m_pPatchExtractor->WholePatchLists() : PatchLists();
}

PatchLists CQuillmarCore::ToPaperFrame(PatchLists lists) {
    if (m_pPatchExtractor) UpdateChartPaper(*m_pPatchExtractor);
    // Without a known geometry the lists go back untransformed, still in the coordinates they came
    // in.
    if (m_sheetGeometry) {
        for (VQ::PatchList& list : lists) list.Transform(m_sheetGeometry->cisToPaper);
    }
    return lists;
}
