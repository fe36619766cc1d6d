// The core's template matching: it has a picture of the chart aligned with the scan, and keeps the outcome.

#include "alignment/refcisimageprocess.h"
#include "core/cquillmarcore.h"
#include "core/recognition/barrier.h"
#include "core/recognition/chartimage.h"
#include "core/recognition/patchpositiondata.h"
#include "core/recognition/recognitionlog.h"
#include "diagnostics/debugdirectory.h"
#include "diagnostics/format.h"
#include "diagnostics/sdklog.h"
#include "imaging/cisimage.h"

namespace {

constexpr const char* kTemplateMatching = "CQuillmarCore::templateMatching";

// Only 8-bit pictures of three channels count as colour; SetReference hands over any other type as
// grey.
bool IsColour(const cv::Mat& reference) { return reference.type() == CV_8UC3; }

/// The two mismatches are warnings, and come with aligned lists.
bool IsAccepted(AlgoResult result) {
    return result == AlgoResult::SUCCESS || result == AlgoResult::TM_SIZE_MISMATCH ||
           result == AlgoResult::TM_DENSITY_MISMATCH;
}

// TM_DISTORTION and TM_MISMATCH raise a warning although IsAccepted refuses them. Results without
// a warning give 0, which changes nothing when it is added to the flags.
ConfidenceFlags WarningFor(AlgoResult result) {
    switch (result) {
        case AlgoResult::TM_SIZE_MISMATCH: return ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH;
        case AlgoResult::TM_DENSITY_MISMATCH: return ZR5_CONFIDENCE_W_TM_DENSITY_MISMATCH;
        case AlgoResult::TM_DISTORTION:
        case AlgoResult::TM_MISMATCH: return ZR5_CONFIDENCE_W_TM_DISTORTION;
        default: return 0;
    }
}

ErrorCode SetReference(RefCisImageProcess& alignment, const PatchLists& lists, const cv::Mat& image) {
    // Does nothing while the log is closed, since the counts are then empty.
    for (const auto [area, patches, valid] : CountListsForLog(lists))
        SDKLOG_printf("%s: PatchList area=%d, Number=%d, ValidNumber=%d\n", kTemplateMatching, area, patches, valid);
    // The lists and the picture's size go in before the picture itself; if they are refused, the
    // picture is not handed over.
    if (!alignment.Initialize(lists, {0, 0}, image.size())) return kErrAlignmentNotStarted;

    if (!IsColour(image)) {
        const bool isTaken = alignment.SetRefChartGrayImage(image.data, image.cols, image.rows);
        SDKLOG_printf("SetRefChartGrayImage -> %s\n", OkOrNg(isTaken));
        return isTaken ? kOk : kErrGreyReferenceRefused;
    }
    const bool isTaken = alignment.SetRefChartColorImage(image.data, image.cols, image.rows);
    SDKLOG_printf("SetRefChartColorImage -> %s\n", OkOrNg(isTaken));
    if (!isTaken) return kErrColourReferenceRefused;

    // Written also while diagnostics are off. It is only to be looked at, so a failure does not matter. Among the
    // diagnostics it is for its owner alone, as they are.
    const std::string path = MakeDebugFilePath("Template(Color).png");
    if (!DebugDirectory().empty()) platform::CreatePrivateFile(path);
    WriteBmpFile(path.c_str(), image.data, image.cols, image.rows, true);
    return kOk;
}

}  // namespace

ErrorCode CQuillmarCore::templateMatching(const DefinedChart& chart, const cv::Mat& reference, uint32_t recogMode) {
    SDKLOG_printf("%s(recogMode:%s, bColorImage:%s) {\n", kTemplateMatching, GetRecogModeName(recogMode),
                  TrueOrFalse(IsColour(reference)));
    // Comes before anything is kept, since it resets the whole of m_tMatchingResult, including the
    // checksum set below.
    DeleteTemplateMatchingResult();
    TMResult& kept = m_tMatchingResult;
    // Set before the matching, so a failed attempt also shows which definition it was made for.
    kept.checksum = calcCoordinateCheckSum(chart.Coordinate());

    const ErrorCode result = RunBehindBarrier(kTemplateMatching, kTemplateMatchingErrors, [&] {
        // An error that AlignReference has put off still arrives here, so lists are adopted only
        // after a complete alignment.
        if (const ErrorCode error = AlignReference(chart.Coordinate(), reference)) return error;
        return AdoptAlignedLists(recogMode);
    });

    // Done behind the barrier, so that warnings gathered before a failure or an exception are kept
    // too.
    kept.confidence |= m_warn_confidence;
    // The chart is kept for a success, and for a failure that the kept result itself counts as a
    // mismatch. After other failures it stays empty.
    if (result == kOk || kept.IsMismatch()) kept.chart = chart;
    SDKLOG_printf("} %s -> %d (m_warn_confidence:%08x, TMResult->confidence:%08x)\n", kTemplateMatching, result,
                  m_warn_confidence, kept.confidence);
    return result;
}

/// Goes on after a failed segmentation or alignment, so that the warnings and the masked scan are still kept.
ErrorCode CQuillmarCore::AlignReference(const ZR5_ChartCoordinate& definition, const cv::Mat& reference) {
    const std::unique_ptr<RefCisImageProcess> alignment = CreateRefCisImageProcess();
    if (!alignment) return kTemplateMatchingErrors.outOfMemory;
    // This also renews the extractor, so m_pPatchExtractor may be used below only once the intake
    // has given kOk.
    const ErrorCode intake = SetCISImage(gCisImage);
    SDKLOG_printf("%s SetCISImage -> %d\n", kTemplateMatching, intake);
    if (intake != kOk) return intake;

    ErrorCode deferred = kOk;
    // What decides is whether the sheet's geometry is there, not whether the result is SUCCESS. A
    // failure is noted and the alignment still tried.
    if (const AlgoResult result = m_pPatchExtractor->PreProcess(); !HasSheetGeometry(result)) {
        SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED);
        deferred = kErrScanRefused;
    }

    const PatchLists defined = CreatePatchListFromCoordinate(definition, m_pPatchExtractor->ResolutionMode());
    if (const ErrorCode error = SetReference(*alignment, defined, reference)) return error;
    // The later error wins: kErrScanRefused from the step above gives way to kErrAlignmentFailed.
    if (const ErrorCode error = RunAlignment(*alignment)) deferred = error;
    // A missing masked scan ends the work at once, and its error takes the place of one that was
    // put off.
    if (const ErrorCode error = KeepMaskedScan(*alignment)) return error;
    // After a deferred error the kept lists stay empty, and ConvertTemplateMatchingResult then
    // writes nothing.
    if (deferred == kOk) m_tMatchingResult.patchLists = alignment->AlignedPatchLists();
    return deferred;
}

ErrorCode CQuillmarCore::RunAlignment(RefCisImageProcess& alignment) {
    // The alignment is given the address of the member, so it can change the warnings directly. It
    // runs with RECOG_AUTO whatever mode templateMatching was called with.
    const AlgoResult result = alignment.Execution(&m_warn_confidence, RECOG_AUTO);
    // Kept whatever the result, so the rotation is also there after a refused alignment.
    m_tMatchingResult.rotatedDeg = alignment.RotatedDeg();
    SDKLOG_printf("%s refImageProcess->Execution -> %s (m_warn_confidence:0x%X)\n", kTemplateMatching,
                  GetAlgoResultName(result), m_warn_confidence);
    if (IsAccepted(result)) return kOk;
    SetPremeasurementError(result, PREMEASURE_E_DEFDATA_OTHER_MISMATCH);
    return kErrAlignmentFailed;
}

ErrorCode CQuillmarCore::KeepMaskedScan(RefCisImageProcess& alignment) {
    const AlgoResult result = alignment.GetMaskedCisImage(m_tMatchingResult.maskedImage);
    SDKLOG_printf("GetMaskedCisImage -> %s\n", GetAlgoResultName(result));
    SetPremeasurementError(result, PREMEASURE_E_DEFDATA_OTHER_MISMATCH);
    // A size or density mismatch thus leaves its warning and still counts as accepted on the next
    // line.
    saveWarnConfidence(result);
    return IsAccepted(result) ? kOk : kErrNoMaskedScan;
}

void CQuillmarCore::saveWarnConfidence(AlgoResult result) {
    const ConfidenceFlags before = m_warn_confidence;
    // Flags are only added here, so an earlier warning outlasts a later SUCCESS, and a repeated
    // one is logged as unchanged.
    m_warn_confidence |= WarningFor(result);
    SDKLOG_printf("%s(%s): m_warn_confidence:0x%X ", "CQuillmarCore::saveWarnConfidence", GetAlgoResultName(result),
                  before);
    if (m_warn_confidence == before) {
        SDKLOG_printf("(unchanged)\n");
    } else {
        SDKLOG_printf("-> 0x%X\n", m_warn_confidence);
    }
}

ErrorCode CQuillmarCore::AdoptAlignedLists(uint32_t recogMode) {
    unsigned area = 0;
    for (VQ::PatchList& list : m_tMatchingResult.patchLists) {
        const uint32_t outside = m_pPatchExtractor->CheckPatchListForMargins(list, 0);
        // The valid patches are counted after the margin check has run on the list, so the figure
        // reflects whatever the check did to it.
        SDKLOG_printf("CheckPatchListForMargins -> area=%u, outRangePatch=%u, inRangePatch=%u\n", area++, outside,
                      static_cast<unsigned>(list.CountValidPatches()));
    }
    // Replaces the kept lists with the extractor's arrangement of them, so the records built below
    // and the kept lists agree.
    if (!HandOverLists(kTemplateMatching, m_tMatchingResult.patchLists)) return kErrAlignedListsRefused;

    changePatchListToPatchPositionData(ChartPaper());
    const RecogResult result = GetValidPatchRecogResult();
    // Kept in each mode, unlike the stored result below.
    m_tMatchingResult.coordinate = result.coordinate;
    // In the other modes an automatic recognition follows, and stores its own.
    if (recogMode == RECOG_DEFINITION) StoreRecogResult(result);
    return kOk;
}

ErrorCode CQuillmarCore::setTemplateMatchingResult(PatchLists& lists, ChartPaper paper) {
    constexpr const char* kName = "CQuillmarCore::setTemplateMatchingResult";
    SDKLOG_printf("%s {\n", kName);
    const ErrorCode result = RunBehindBarrier(kName, kTemplateMatchingErrors, [&] {
        // Has to come before the hand-over: it replaces the extractor, and lists given to the old
        // one would be lost with it.
        const ErrorCode intake = SetCISImage(gCisImage);
        SDKLOG_printf("%s SetCISImage()->%d\n", kName, intake);
        if (intake != kOk) return intake;
        if (!HandOverLists(kName, lists)) return kErrKeptListsRefused;

        changePatchListToPatchPositionData(paper);
        StoreRecogResult(GetValidPatchRecogResult());
        return kOk;
    });
    SDKLOG_printf("} %s -> %d\n", kName, result);
    return result;
}

/// Gives `lists` to the extractor, and takes them back as it has arranged them.
bool CQuillmarCore::HandOverLists(const char* caller, PatchLists& lists) {
    const AlgoResult result = m_pPatchExtractor->SetWholePatchLists(lists);
    SDKLOG_printf("%s m_pPatchExtractor->SetWholePatchLists -> %s\n", caller, GetAlgoResultName(result));
    SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED);
    // A refusal leaves before the lists are read back, so the caller does not get the extractor's
    // arrangement.
    if (result != AlgoResult::SUCCESS) return false;

    lists = m_pPatchExtractor->WholePatchLists();
    for (const auto [area, patches, valid] : CountListsForLog(lists))
        SDKLOG_printf("%s:m_pPatchExtractor-> area=%d, Number=%d, ValidNumber = %d\n", caller, area, patches, valid);
    return true;
}

void CQuillmarCore::DeleteTemplateMatchingResult() {
    constexpr const char* kName = "CQuillmarCore::DeleteTemplateMatchingResult";
    const SheetLock lock = LockSheet();
    SDKLOG_printf("%s start\n", kName);
    // Resets lists, masked scan, chart, checksum and confidence in one go. m_warn_confidence is a
    // separate member and is not touched.
    m_tMatchingResult = {};
    SDKLOG_printf("%s end\n", kName);
}

void CQuillmarCore::ConvertTemplateMatchingResult(JIG_PatchPositionData& record) const {
    const SheetLock lock = LockSheet();
    const PatchLists& lists = m_tMatchingResult.patchLists;
    // Without kept lists the record stays as the caller passed it, so earlier contents are not
    // cleared here.
    if (!lists.empty()) ConvertPatchListToPatchPositionData(record, lists, ChartPaper());
}
