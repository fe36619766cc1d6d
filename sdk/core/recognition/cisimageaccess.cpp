// The core's access to the stored CIS lines.

#include "core/cquillmarcore.h"
#include "diagnostics/sdklog.h"

namespace {

constexpr std::chrono::seconds kCaptureLimit{30};

ImageRead LogImageRead(std::span<uint8_t> destination, const ImageRead& read) {
    constexpr const char* kName = "CQuillmarCore::GetImageData";
    if (read.error == kOk) {
        SDKLOG_printf("%s(bufSize:%u) -> %d (w:%u h:%u validSize:%u)\n", kName,
                      static_cast<unsigned>(destination.size()), read.error, ZR5_CIS_WIDTH, read.lines.Count(),
                      read.lines.ByteCount());
    } else {
        SDKLOG_printf("%s -> %d (validSize:%u)\n", kName, read.error, read.lines.ByteCount());
    }
    return read;
}

}  // namespace

ImageRead CQuillmarCore::GetImageData(std::span<uint8_t> destination) const {
    return LogImageRead(destination, m_pBuffer->GetImageData(destination));
}

ErrorCode CQuillmarCore::CopyStoredImage(cv::Mat& image) const {
    cv::Mat copy(static_cast<int>(m_pBuffer->StoredLines().Count()), ZR5_CIS_WIDTH, CV_8UC1);
    const ImageRead read = GetImageData({copy.data, copy.total()});
    if (read.error == kOk) image = copy.rowRange(0, static_cast<int>(read.lines.Count()));
    return read.error;
}

ErrorCode CQuillmarCore::CopyStoredSheet(cv::Mat& image) const {
    const LineRange sheet = m_pBuffer->SheetLines();
    if (sheet.IsEmpty()) return CopyStoredImage(image);
    cv::Mat copy(static_cast<int>(sheet.Count()), ZR5_CIS_WIDTH, CV_8UC1);
    const std::span<uint8_t> destination(copy.data, copy.total());
    const ImageRead read = LogImageRead(destination, m_pBuffer->GetSheetImageData(destination));
    if (read.error == kOk) image = copy.rowRange(0, static_cast<int>(read.lines.Count()));
    return read.error;
}

ImageRead CQuillmarCore::GetImageDataSection(uint8_t* destination, uint32_t start, uint32_t end,
                                             size_t bufferSize) const {
    const ImageRead read = m_pBuffer->ReadImageBufferSection(destination, start, end, bufferSize);
    // That is the usual answer while a section is still arriving, and it is polled for.
    if (read.error == kErrSectionStartMissing) return read;

    const LineRange stored = m_pBuffer->StoredLines();
    SDKLOG_printf("%s(pImage:%p start:%u end:%u) -> %d (ImageBuffer[start:%d end:%d])\n",
                  "CQuillmarCore::GetImageDataSection", static_cast<void*>(destination), start, end, read.error,
                  stored.first, stored.last);
    return read;
}

ErrorCode CQuillmarCore::GetImageSectionStart(uint32_t start, uint32_t end, uint32_t bufferSize, bool& isFirst,
                                              uint32_t offset) {
    constexpr const char* kName = "CQuillmarCore::GetImageSectionStart";
    const uint32_t validStart = isFirst ? offset : start;
    SDKLOG_printf("%s(start:%u end:%u bufSize:%u first:%d)\n", kName, start, end, bufferSize, isFirst);
    SDKLOG_printf("%s(start=%u, end=%u, offset=%u)\n", kName, start, end, offset);
    SDKLOG_printf("%s(validStart=%u, end=%u)\n", kName, validStart, end);

    ErrorCode result = kOk;
    // Lines up to `end` may have come for another reason than a capture, such as a unit's stray line beyond the sheet.
    if (isFirst || !m_pBuffer->HoldsLines(start, end)) {
        // A band is compared with the sheet's scan, so it must come the same way round, whatever the unit says of
        // itself meanwhile, or fails to say.
        result = StartCapture({JIG_CAPTURE_SECTION, kCaptureParameter, validStart, end}, LineOrder::KeepTheLast);
        if (result == kOk) {
            isFirst = false;
            result = PollingStatus(Mecha::Capturing, MechaWait::While, kCaptureLimit);
        }
    }
    SDKLOG_printf("%s -> %d\n", kName, result);
    return result;
}
