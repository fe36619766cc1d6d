// CQuillmarCore: matching a definition that brings a picture of the chart, with rectangles around its areas.

#include <algorithm>

#include "alignment/refcisimageprocess.h"
#include "core/cquillmarcore.h"
#include "core/recognition/barrier.h"
#include "core/recognition/matching/cmatchingchart.h"
#include "core/recognition/matching/maskedscan.h"
#include "diagnostics/sdklog.h"

namespace {

constexpr const char* kRefCisImage = "CQuillmarCore::RefCisImage";

bool IsDegenerate(const ZR5_ClipRect& rect) {
    return rect.rightTop.x == rect.leftTop.x || rect.leftBottom.y == rect.leftTop.y ||
           rect.rightBottom.x == rect.leftBottom.x || rect.rightBottom.y == rect.rightTop.y;
}

}  // namespace

/// Where the definition's picture lies on the scan.
struct CQuillmarCore::AlignedReference {
    cv::Mat maskedScan;  ///< Shows only what is inside the rectangles.
    PatchLists lists;    ///< The defined patches, in CIS pixels.
};

ErrorCode CQuillmarCore::RefCisImage(const ZR5_ChartCoordinate& definition) {
    SDKLOG_printf("%s {\n", kRefCisImage);
    const ErrorCode result = RunBehindBarrier(kRefCisImage, kChartMatchingErrors, [&] {
        AlignedReference aligned;
        if (const ErrorCode error = AlignClipRects(definition, aligned)) return error;
        return RecogniseAlignedAreas(definition, aligned);
    });
    if (result != kOk) m_matchedLists.reset();
    SDKLOG_printf("} %s -> %d\n", kRefCisImage, result);
    return result;
}

ErrorCode CQuillmarCore::AlignClipRects(const ZR5_ChartCoordinate& definition, AlignedReference& aligned) {
    const ZR5_ClipRects& rects = definition.clipRects;
    if (std::ranges::any_of(UsedEntries(rects.rects, rects.count), IsDegenerate)) return kErrDegenerateClipRect;
    const std::unique_ptr<RefCisImageProcess> process = CreateRefCisImageProcess();
    if (!process) return kErrNoAlignmentObject;

    const ZR5_ImageData& image = definition.chartImage;
    const PatchLists reference = CreatePatchListFromCoordinate(definition, m_pPatchExtractor->ResolutionMode());
    if (!process->Initialize(reference, ToRectPatches(rects), {}, cv::Size_(image.width, image.height)))
        return kErrReferenceNotStarted;
    if (!process->SetRefChartGrayImage(image.pImage, image.width, image.height)) return kErrReferenceImageRefused;

    if (const AlgoResult result = process->Execution(nullptr, m_lastRecogMode); result != AlgoResult::SUCCESS) {
        SetPremeasurementError(result, PREMEASURE_E_DEFDATA_OTHER_MISMATCH);
        return kErrReferenceNotAligned;
    }
    const AlgoResult masking = process->GetMaskedCisImage(aligned.maskedScan);
    SDKLOG_printf("GetMaskedCisImage -> %s\n", GetAlgoResultName(masking));
    SetPremeasurementError(masking, PREMEASURE_E_DEFDATA_OTHER_MISMATCH);
    if (masking != AlgoResult::SUCCESS) return kErrReferenceNotMasked;
    aligned.lists = process->AlignedPatchLists();
    return kOk;
}

ErrorCode CQuillmarCore::RecogniseAlignedAreas(const ZR5_ChartCoordinate& definition, const AlignedReference& aligned) {
    const MaskedScanDetection detection = DetectInMaskedScan(aligned.maskedScan, ChartPaper(), m_preMeasurementType);
    if (detection.result != AlgoResult::SUCCESS) {
        SetPremeasurementError(detection.result, PREMEASURE_E_UNEXPECTED);
        return detection.result == AlgoResult::OUT_OF_MEMORY ? kErrReferenceOutOfMemory : kErrReferenceDetection;
    }
    const PatchPosExtractor& masked = *detection.extractor;
    UpdateChartPaper(masked);

    RecogResult found = GetValidPatchRecogResult(masked.WholePatchLists(), GetChartPaper());
    if (found.layout.allPatchCount == 0) return kErrNothingInReference;
    m_pBuffer->SetChartData(&found.layout, &found.coordinate);
    m_matchedLists = masked.WholePatchLists();
    m_patchPosConvert = std::move(found.conversions);

    ClippingData data = {definition.clipRects, ReadChartPaperImage(), {}};
    if (found.layout.allPatchCount != definition.allPatchCount)
        MatchAlignedLists(masked.WholePatchLists(), aligned.lists);

    ZR5_ChartLayout layout{};
    m_pBuffer->GetChartData(&layout, nullptr);
    data.points.resize(layout.allPatchCount);
    const ErrorCode error = GetChartPaperMeasPoint(data.points, &*m_matchedLists, &m_patchPosConvert);
    if (error == kOk) m_clipping = std::move(data);
    return error;
}

/// The aligned patches stand in for the definition, since they say where its areas really lie on this sheet.
/// They are measured from the paper of the whole scan, whose edges the masking may have spoiled.
void CQuillmarCore::MatchAlignedLists(const PatchLists& recognised, PatchLists aligned) {
    for (VQ::PatchList& list : aligned) {
        list.CalcGeometry();
        list.SetResolutionMode(m_pPatchExtractor->ResolutionMode());
        list.confidence = VQ::PatchList::kFullConfidence;
    }
    const RecogResult expected = GetValidPatchRecogResult(std::move(aligned), GetChartPaper());
    CMatchingChart matching(*m_pPatchExtractor, recognised, expected.coordinate);
    matching.GetMatchingResult();
    AdoptMatching(matching);
}
