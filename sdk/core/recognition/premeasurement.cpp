// The core's first look at a sheet that has just been captured: its QR code, and its patches without a definition.

#include <cerrno>
#include <cstdio>

#include "core/cquillmarcore.h"
#include "core/recognition/barrier.h"
#include "core/recognition/recognitionlog.h"
#include "diagnostics/exceptionhandler.h"
#include "diagnostics/log.h"
#include "diagnostics/sdklog.h"
#include "imaging/cisimage.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// An OpenCV exception and any other kind share kErrPremeasureDetection, while running out of
// memory keeps a number of its own.
constexpr ExceptionErrors kPremeasureErrors = {kErrPremeasureOutOfMemory, kErrPremeasureDetection,
                                               kErrPremeasureDetection};

/// From the strictest pair to the most lenient.
QRParamTables MakeQRParamTables() { return {{128, 96, 85, 80, 72, 64}, {0.25F, 0.5F, 0.75F, 1.0F, 1.25F}}; }

std::string LastErrorText() { return platform::SystemErrorText(errno); }

// Both search loops call this on one extractor with equal tables, so any progress from one
// candidate to the next has to come from the extractor's own state.
QRDetection DetectNextQRCode(PatchPosExtractor& extractor) {
    SDKLOG_memoryInfo("before DetectQRCode");
    QRDetection detection = extractor.DetectQRCode(MakeQRParamTables());
    SDKLOG_memoryInfo("after DetectQRCode");
    return detection;
}

/// Hands what the picture says to `barcode`, if it is given, when the picture can be read.
bool IsReadableBarcode(const std::vector<uint8_t>& picture, ZR5_BarcodeData* barcode) {
    // Read into a local first, so that the caller's `barcode` keeps its contents while candidates
    // turn out to be unreadable.
    ZR5_BarcodeData read{};
    const ErrorCode result = CQuillmarCore::ReadBarcodeData(read, picture);
    SDKLOG_memoryInfo("after ReadBarcodeData");
    if (result == kOk && barcode != nullptr) *barcode = read;
    return result == kOk;
}

// Both sides need a length above zero: a frame from left 10 to right 10 is refused whatever its
// height.
bool HasPaper(const ChartPaper& paper) {
    const auto [left, top, right, bottom] = paper.paperFrameRect.BoundingBox();
    if (right > left && bottom > top) return true;
    SDKLOG_printf("Paper size error: [Left:%d Top:%d Right:%d Bottom:%d]\n", left, top, right, bottom);
    return false;
}

// Only writes to the log. The lists go on unchanged, even when, say, 3 rows of 4 columns come with
// 11 patches.
void ReportIrregularLists(const PatchLists& lists) {
    if (lists.size() > AREA_MAX)
        SDKLOG_printf("Warning: Too mary areas(%d).  Using %d areas.\n", static_cast<int>(lists.size()), AREA_MAX);
    for (const VQ::PatchList& list : lists) {
        const auto size = static_cast<uint32_t>(list.patches.size());
        if (list.rows * list.cols != size)
            SDKLOG_printf("Assertion failed: rows(%u) * cols(%u) != listSize(%u)\n", list.rows, list.cols, size);
    }
}

// Only `left` and `top` change: -3 becomes 0, and 5 stays 5. Just the entries that areaCount
// covers are visited.
void MoveAreasOntoPaper(JIG_PatchPositionData& record) {
    for (JIG_AreaPosition& area : UsedEntries(record.areas, record.areaCount)) {
        area.left = std::max(area.left, 0);
        area.top = std::max(area.top, 0);
    }
}

}  // namespace

/// The file that a sheet's QR code goes to, and the picture that it holds. The library's own is made for this user
/// alone when the first candidate is saved; a host's is written as any file of the host's.
struct QRPictureFile {
    // Borrowed, so the string has to outlive this object.
    const char* path;
    QrImageOwner owner = QrImageOwner::Library;
    // Stays empty for a host's file. The first successful creation sets it, and later calls of
    // Save reuse it.
    std::optional<platform::PrivateFile> file = std::nullopt;
    // Save has the extractor fill it and IsReadableBarcode reads it, so in the search loops each
    // save comes before its read.
    std::vector<uint8_t> picture = {};

    // A private file that cannot be created gives FILE_WRITE_ERROR, so the caller handles it like
    // a failed write.
    AlgoResult Save(PatchPosExtractor& extractor, uint32_t magnification) {
        if (owner == QrImageOwner::Host) return extractor.SaveQRImage(path, magnification, picture);
        if (!file) file = platform::PrivateFile::Create(path);
        return file ? extractor.SaveQRImage(*file, magnification, picture) : AlgoResult::FILE_WRITE_ERROR;
    }
};

// ---- The QR code ----

ErrorCode CQuillmarCore::DetectBarcodeImage(const char* path, AlgoResult& detectResult, ZR5_BarcodeData* barcode) {
    constexpr const char* kName = "CQuillmarCore::DetectBarcodeImage";
    // Held to the end. ForgetSheet takes it again through DeleteTemplateMatchingResult, so it must
    // be a lock that its holder can take twice.
    const SheetLock lock = LockSheet();
    SDKLOG_printf("%s(width:%u height:%u) {\n", kName, gCisImage.cols, gCisImage.rows);
    // The geometry and matching result of the previous scan go before the intake can fail, so a
    // refused scan does not leave them behind.
    ForgetSheet();

    // Stands when an exception ends the work before `result` is assigned.
    ErrorCode result = kErrScanRefused;
    const AlgoResult outcome = CatchExceptions(kName, [&] {
        const ErrorCode intake = SetCISImage(gCisImage);
        // A null path asks for the intake alone: an accepted scan then gives kOk, and detectResult
        // is not touched. A refused scan returns its own error without a search.
        result = intake == kOk && path != nullptr ? FindBarcode(path, detectResult, barcode) : intake;
        return AlgoResult::SUCCESS;
    });
    // The lambda itself returns SUCCESS, so another outcome means an exception. Otherwise
    // detectResult keeps what FindBarcode wrote.
    if (outcome != AlgoResult::SUCCESS) detectResult = outcome;
    SDKLOG_printf("} %s -> %d\n", kName, result);
    return result;
}

// Each candidate's picture goes into one file, kept open from the first, and is read from memory: a name in a shared
// folder that was given up between two candidates, or read back, could be taken by a pipe or a picture of another's.
ErrorCode CQuillmarCore::FindBarcode(const char* path, AlgoResult& detectResult, ZR5_BarcodeData* barcode) {
    QRPictureFile file{path};
    // Ends at the first readable picture. If none is readable, it goes on until the detection
    // stops giving SUCCESS, so kErrNoQrCode covers both a sheet without a candidate and one whose
    // candidates could not be read.
    do {
        const QRDetection detection = DetectNextQRCode(*m_pPatchExtractor);
        detectResult = detection.result;
        if (detectResult != AlgoResult::SUCCESS) {
            SDKLOG_printf("DetectQRCode failed. (retval:%s)\n", GetAlgoResultName(detectResult));
            return kErrNoQrCode;
        }
        detectResult = SaveQRCandidate(detection, file, 1);
        if (detectResult != AlgoResult::SUCCESS) return kErrQrImageNotWritten;
    } while (!IsReadableBarcode(file.picture, barcode));
    return kOk;
}

// The same search as FindBarcode, but with the caller's file owner and magnification, and with a
// library result instead of an error number.
AlgoResult CQuillmarCore::FindPremeasurementBarcode(const PreMeasurementInput& input, ZR5_BarcodeData* barcode) {
    QRPictureFile file{input.qrImagePath, input.qrImageOwner};
    do {
        const QRDetection detection = DetectNextQRCode(*m_pPatchExtractor);
        LogAlgoResult("DetectQRCode", detection.result);
        if (detection.result != AlgoResult::SUCCESS) return detection.result;

        const AlgoResult saved = SaveQRCandidate(detection, file, input.magnification);
        LogAlgoResult("SaveQRImage", saved);
        if (saved != AlgoResult::SUCCESS) return saved;
    } while (!IsReadableBarcode(file.picture, barcode));
    return AlgoResult::SUCCESS;
}

AlgoResult CQuillmarCore::SaveQRCandidate(const QRDetection& detection, QRPictureFile& file, uint32_t magnification) {
    SDKLOG_printf("QRCode candidate detected. (MinContrast:%u CellSizeTolerance:%G)\n",
                  detection.parameters.MinContrast, detection.parameters.CellSizeTolerance);
    // An exception while saving comes out as an AlgoResult, so both search loops stop on it as
    // they do on a failed write.
    const AlgoResult result =
        CatchExceptions("PatchPosExtractor::SaveQRImage", [&] { return file.Save(*m_pPatchExtractor, magnification); });
    SDKLOG_memoryInfo("after SaveQRImage");
    if (result == AlgoResult::SUCCESS) return result;

    // Taken as a string before the printing below, since a call such as fprintf may itself change
    // errno.
    const std::string reason = LastErrorText();
    SetPremeasurementError(result, PREMEASURE_E_FILE_WRITE_ERROR, kCurrentErrno, file.path);
    std::fprintf(stderr, "Can't write \"%s\" (%s)\n", file.path, reason.c_str());
    SDKLOG_printf("SaveQRImage(\"%s\") failed. (%s)\n", file.path, reason.c_str());
    return result;
}

// ---- The patches ----

void CQuillmarCore::SetPreMeasurementType(uint32_t type, uint32_t rows, uint32_t columns) {
    const SheetLock lock = LockSheet();
    m_preMeasurementType = type;
    // Stored for any type, but DetectPremeasurementPatches uses it only for ZR5_PREMEASURE_MATRIX.
    // Each count is capped at PATCH_MAX.
    m_preMeasurementMatrix = ToChartMatrix(rows, columns);
}

uint32_t CQuillmarCore::PreMeasurementType() const {
    const SheetLock lock = LockSheet();
    return m_preMeasurementType;
}

ErrorCode CQuillmarCore::GetPatchPositionData(const PreMeasurementInput& input, AlgoResult& qrResult,
                                              ZR5_BarcodeData* barcode) {
    constexpr const char* kName = "CQuillmarCore::GetPatchPositionData";
    const SheetLock lock = LockSheet();
    SDKLOG_printf("%s(width:%u height:%u measurementMode:%u resolutionMode:%u) start\n", kName, input.width,
                  input.height, input.measurementMode, input.resolutionMode);
    SDKLOG_memoryInfo();
    // Cleared before the first step that can fail, so that a failed run does not leave the
    // previous sheet's positions to be read as this one's.
    m_pBuffer->ClearPatchPositionData();
    ForgetSheet();

    const ErrorCode result = RunBehindBarrier(kName, kPremeasureErrors, [&] {
        if (const ErrorCode error = TakePremeasurementImage(input)) return error;
        // The outcome goes to qrResult and does not end the pre-measurement: a sheet without a
        // readable code still has its patches detected. Without a path, qrResult stays as the
        // caller set it.
        if (input.qrImagePath != nullptr) qrResult = FindPremeasurementBarcode(input, barcode);
        if (const ErrorCode error = DetectPremeasurementPatches(input.resolutionMode)) return error;
        return RecordPremeasurementPatches();
    });
    SDKLOG_memoryInfo();
    SDKLOG_printf("%s -> %d\n", kName, result);
    return result;
}

ErrorCode CQuillmarCore::TakePremeasurementImage(const PreMeasurementInput& input) {
    // The noise reduction is added to the caller's mode bits. The extractor is a new one, so
    // nothing of an earlier sheet's detection is carried over in it.
    if (!RenewPatchPosExtractor(input.measurementMode | kModeNoiseReduction)) return kErrPremeasureNoExtractor;

    // With the copy the caller's pixels are only read, and the extractor does not depend on them afterwards.
    const AlgoResult result = m_pPatchExtractor->SetCisWholeImage(const_cast<uint8_t*>(input.image), input.width,
                                                                  input.height, {.copyImage = true});
    LogAlgoResult("SetCisWholeImage", result);
    SDKLOG_memoryInfo("after SetCisWholeImage");
    if (result == AlgoResult::SUCCESS) return kOk;
    SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED);
    // PAPERLINE_IS_INVALID becomes kErrPremeasurePaperSize, the error that HasPaper's refusal also
    // leads to; other refusals become kErrPremeasureScanRefused.
    return RefusedScanError(result, kErrPremeasureScanRefused);
}

ErrorCode CQuillmarCore::DetectPremeasurementPatches(uint8_t resolutionMode) {
    SDKLOG_memoryInfo("before SetResolutionMode");
    m_pPatchExtractor->SetResolutionMode(resolutionMode);
    SDKLOG_memoryInfo("after SetResolutionMode");

    const bool isMatrix = m_preMeasurementType == ZR5_PREMEASURE_MATRIX;
    // Without a matrix the extractor is given no row and column counts to go by.
    const AlgoResult result =
        m_pPatchExtractor->DetectPatchForWholeImage(isMatrix ? std::optional(m_preMeasurementMatrix) : std::nullopt);
    SDKLOG_printf("DetectPatchForWholeImage -> resultRecog=%d(%s)\n", static_cast<int>(result),
                  GetAlgoResultName(result));
    SDKLOG_memoryInfo("after DetectPatchForWholeImage");
    if (result == AlgoResult::SUCCESS) return kOk;
    SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED);
    // The same numbers as in kPremeasureErrors, so the host sees one error whether the failure was
    // returned or thrown.
    return result == AlgoResult::OUT_OF_MEMORY ? kErrPremeasureOutOfMemory : kErrPremeasureDetection;
}

ErrorCode CQuillmarCore::RecordPremeasurementPatches() {
    // Comes before the size check, so the stored geometry is already this sheet's when the paper
    // is refused.
    ReplaceChartPaper();
    const ChartPaper& paper = m_pPatchExtractor->GetChartPaper();
    if (!HasPaper(paper)) return kErrPremeasurePaperSize;

    ReportIrregularLists(m_pPatchExtractor->WholePatchLists());
    WritePatchPositionData(paper);
    // What LockPatches returns lives until the end of this statement, so the record stays in hand
    // while its areas are changed.
    MoveAreasOntoPaper(m_pBuffer->LockPatches().record);
    return kOk;
}
