/*
 * Scans one sheet on a worker's thread and sorts the ways in which that can fail. ScanSheet reads
 * the end line, starts the capture and then waits twice: until the unit has stopped capturing, and
 * until the store can deliver the lines from the first to the end. Both waits watch the verdict in
 * the shared status block, and a bad one leads to an empty result instead of an error.
 * StatusOfFailure turns the remaining error codes into the status to report.
 */
#include "workflow/cscanningthread.h"

#include <cstdio>
#include <limits>

#include "diagnostics/sdklog.h"
#include "diagnostics/tempfile.h"
#include "workflow/apperrors.h"

namespace {

constexpr const char* kQrImageFileName = "$_QRcode.bmp";

struct FileRemover {
    std::string path;
    ~FileRemover() { std::remove(path.c_str()); }
};

bool IsStillArriving(ErrorCode error) { return error == kErrSectionStartMissing || error == kErrSectionEndMissing; }

bool IsIncompleteScan(ErrorCode error) {
    return error == kErrSectionEmpty || error == kErrSectionLineMissing || error == kErrNoSheetLines;
}

}  // namespace

ImageRead CScanningThread::ScanSheet(LifePolling polling) {
    m_statusBlock.SetPreMeasureStatus(PREMEASURE_RUN_CAPTURE, Report::Interim);
    if (!IsVerdictOk()) return {};

    int endLine = 0;
    // This has to come before StartCapture, because the same word of the position names another
    // line once the capture has run.
    if (const ErrorCode error = ReadLineWord(endLine)) return {error};
    if (const ErrorCode error = m_pCore->StartCapture({JIG_CAPTURE_WHOLE_SHEET, kCaptureParameter, 0, 0}))
        return {error};

    m_pCore->SetLifePolling(polling);
    const ImageRead scan = AwaitScan(endLine);
    // All returns of AwaitScan lead here, so the polling is on again after a failed or abandoned
    // scan as well.
    m_pCore->SetLifePolling(LifePolling::On);
    return scan;
}

bool CScanningThread::MayScanGoOn() const {
    const FwStatus verdict = m_statusBlock.GetFrameworkStatus();
    // A cancel spares the scan only while the status block is open; once that is closed, the same
    // verdict abandons it.
    return verdict == FWSTATUS_OK || (verdict == FWSTATUS_USER_CANCEL && m_statusBlock.IsOpen());
}

/// Before the capture the unit names the line behind the sheet's last, afterwards its first.
ErrorCode CScanningThread::ReadLineWord(int& line) {
    JIG_Position position{};
    const ErrorCode result = m_pCore->GetPostion(position);
    line = std::max(static_cast<int>(position.value4), 0);
    return result;
}

ImageRead CScanningThread::AwaitScan(int endLine) {
    const auto isCapturing = [this] { return UnitStatus().mecha == Mecha::Capturing && MayScanGoOn(); };
    if (const ErrorCode error = WaitForLinesWhile(isCapturing)) return {error};
    // The wait above also ends with kOk when the verdict turns bad, so only this check tells an
    // abandoned scan from a finished one.
    if (!MayScanGoOn()) return {};

    int firstLine = 0;
    if (const ErrorCode error = ReadLineWord(firstLine)) return {error};
    // With first 100 and end 900 the section is 100 to 899, which is 800 lines. With both at 100
    // there is none, and `endLine - 1` would lie before the first line.
    if (endLine <= firstLine) {
        SDKLOG_printf("%s: Error: no line of the sheet (first:%d end:%d)\n", m_name, firstLine, endLine);
        return {kErrNoSheetLines};
    }
    ImageRead scan;
    // Each pass replaces `scan`. A missing start or end means that lines are still on their way;
    // any other result, good or bad, ends the loop and is handed on in `scan`.
    const ErrorCode silence = WaitForLinesWhile([&] {
        scan = m_pCore->GetImageDataSection(nullptr, firstLine, endLine - 1, std::numeric_limits<uint32_t>::max());
        return IsStillArriving(scan.error) && MayScanGoOn();
    });
    if (silence != kOk) return {silence};
    return MayScanGoOn() ? scan : ImageRead();
}

ErrorCode CScanningThread::WithQrImageFile(ErrorCode noFile, const std::function<ErrorCode(const char*)>& work) {
    const std::optional<std::string> path = CreateTempFile(kQrImageFileName);
    if (!path) {
        m_pCore->SetPremeasurementError(AlgoResult::FAILURE, PREMEASURE_E_FILE_WRITE_ERROR, kCurrentErrno,
                                        kQrImageFileName);
        return noFile;
    }
    // The file is removed when this goes out of scope, which is after `work` has returned or
    // thrown.
    const FileRemover file{*path};
    return work(file.path.c_str());
}

PremeasureStatus CScanningThread::StatusOfFailure(ErrorCode result, ErrorCode outOfMemory) {
    if (IsLinkError(result)) return PREMEASURE_COMM_ERROR;
    if (result == outOfMemory || result == kErrOutOfMemory) return PREMEASURE_MEMORY_ERROR;
    if (result == kErrSectionOverflow || result == kErrSectionOutOfRange) {
        m_pCore->SetPremeasurementError(AlgoResult::FAILURE, PREMEASURE_E_CHARTPAPER_TOO_LONG, 0);
        return PREMEASURE_CIS_OVERRUN;
    }
    if (IsIncompleteScan(result))
        m_pCore->SetPremeasurementError(AlgoResult::FAILURE, PREMEASURE_E_INVALID_INPUT_IMAGE, 0);
    return PREMEASURE_ERROR;
}
