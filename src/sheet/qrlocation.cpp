// PatchPosExtractor: the QR code that names the sheet's chart.

#include <algorithm>
#include <cerrno>
#include <opencv2/imgproc.hpp>

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "imaging/opencvbridge.h"
#include "patchposextractor.h"
#include "platform/process.h"

// The first call prepares the search and later ones resume it. `tables` is used only in that
// preparation, so other tables passed to a later call have no effect while the search exists.
QRDetection PatchPosExtractor::DetectQRCode(const QRParamTables& tables) {
    constexpr const char* kName = "PatchPosExtractor::DetectQRCode";
    Log_timeCsv_(kName, "start");
    const ResultScope scope(kName);
    barrier_.Clear();
    Log_printf_("cisWholeImage_[ColSize:%d RowSize:%d]\n", cisWholeImage_.width, cisWholeImage_.height);
    Log_printf_("wholeImage[cols:%d rows:%d]\n", cisWholeImage_.image.cols, cisWholeImage_.image.rows);
    Log_memoryInfo_();

    QRDetection detection;
    detection.result = barrier_.Run(kName, [&] {
        const AlgoResult prepared = qrSearch_ ? AlgoResult::SUCCESS : PrepareQRSearch(tables);
        detection = prepared == AlgoResult::SUCCESS ? qrSearch_->FindNext(cisWholeImage_) : QRDetection{prepared};
        // Copying a cv::Mat shares its pixels, so the cells kept here for SaveQRImage and those
        // returned to the caller are the same memory.
        lastQRDetection_ = detection;
        return detection.result;
    });

    Log_memoryInfo_();
    scope.Return(detection.result);
    Log_timeCsv_(kName, "end");
    return detection;
}

/// Leaves the whole image as it was, with its skew, for the detection of the patches that follows.
AlgoResult PatchPosExtractor::PrepareQRSearch(const QRParamTables& tables) {
    // This holds on to the scanned pixels while the whole image is replaced; MergeModules writes
    // into a matrix of its own and leaves them untouched.
    const cv::Mat asScanned = cisWholeImage_.image;
    cisWholeImage_.image = MergeModules(asScanned);
    const AlgoResult result = PreProcess(SegmentationMode::QrCode);
    if (result != AlgoResult::SUCCESS) return result;

    // The scan must be back before FindNext runs, because the detector needs separate modules and
    // the merged image has none.
    cisWholeImage_.image = asScanned;
    qrSearch_.emplace(labelingImage_.AreaList(), asScanned.size(), tables);
    return AlgoResult::SUCCESS;
}

AlgoResult PatchPosExtractor::SaveQRImage(platform::PrivateFile& file, uint32_t scale, std::vector<uint8_t>& picture) {
    // The bytes go through the file that is already open; the path serves the encoder and the log.
    return SaveQRImage(file.Path(), scale, picture,
                       [&](std::span<const uint8_t> bytes) { return file.Rewrite(bytes); });
}

AlgoResult PatchPosExtractor::SaveQRImage(const std::string& path, uint32_t scale, std::vector<uint8_t>& picture) {
    return SaveQRImage(path, scale, picture,
                       [&](std::span<const uint8_t> bytes) { return platform::WriteWholeFile(path, bytes); });
}

AlgoResult PatchPosExtractor::SaveQRImage(const std::string& path, uint32_t scale, std::vector<uint8_t>& picture,
                                          const std::function<bool(std::span<const uint8_t>)>& write) {
    // Without a found code, the caller gets the reason the last detection gave, such as
    // QRCODE_NOT_FOUND.
    if (lastQRDetection_.result != AlgoResult::SUCCESS) return lastQRDetection_.result;
    cv::Mat& cells = lastQRDetection_.cells;
    // A successful save releases the cells, so a second save of the same detection ends here.
    if (cells.empty()) return AlgoResult::THERE_IS_NO_DATA;

    // A scale of 0 counts as 1. With a scale of 4, a cell image of 29 by 29 pixels becomes 116 by
    // 116, and nearest-neighbour sampling adds no grey levels at the module borders.
    const double factor = std::max(scale, 1U);
    cv::Mat enlarged;
    cv::resize(cells, enlarged, {}, factor, factor, cv::INTER_NEAREST);
    std::optional<std::vector<uint8_t>> encoded = EncodeImageFile(path, enlarged);
    if (!encoded || !write(*encoded)) {
        Log_printf_("%s: imwrite failed. (errno:%d \"%s\")\n", "PatchPosExtractor::SaveQRImage", errno,
                    platform::SystemErrorText(errno).c_str());
        Log_printf_("GetLastError -> %u(0x%08X)\n", platform::LastSystemError(), platform::LastSystemError());
        return AlgoResult::FILE_WRITE_ERROR;
    }
    // Releasing comes after the write, so a failed save can be repeated. It drops only this
    // reference; a caller's copy of the cells stays valid.
    cells.release();
    picture = std::move(*encoded);
    return AlgoResult::SUCCESS;
}
