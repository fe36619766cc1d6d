// PatchPosExtractor: the image as it was received, parked in a temporary file so that a scan is in memory only once.

#include <cerrno>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <system_error>
#include <vector>

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "diagnostics/tempfile.h"
#include "imaging/largeimage.h"
#include "patchposextractor.h"
#include "platform/process.h"

namespace {

std::string LastErrorText() { return platform::SystemErrorText(errno); }

bool ReturnTimed(const ResultScope& scope, bool isOk) {
    Log_printf_("%s -> %s (elapsed: %G(s))\n", scope.Name(), OkOrNg(isOk), scope.Seconds());
    return isOk;
}

constexpr size_t kMaxRawFileSize = size_t{1} << 30;  // the PNG of the longest scan takes a few dozen megabytes

/// Encodes `pixels` into `file`, which was made beforehand and kept open, so that what is written goes to the file
/// made, whatever someone does with its name meanwhile. It may run on a thread of its own, so it logs nothing.
bool WritePng(platform::PrivateFile& file, const cv::Mat& pixels) {
    std::vector<uint8_t> png;
    try {
        if (!cv::imencode(".png", pixels, png)) return false;
    } catch (const std::exception&) {
        return false;
    }
    return file.Rewrite(png);
}

cv::Mat ReadPng(const platform::PrivateFile& file) {
    const std::optional<std::string> png = file.Read(kMaxRawFileSize);
    if (!png || png->empty()) return {};
    return cv::imdecode(cv::Mat(1, static_cast<int>(png->size()), CV_8U, const_cast<char*>(png->data())),
                        cv::IMREAD_GRAYSCALE);
}

}  // namespace

const cv::Mat& PatchPosExtractor::GetRawImage() {
    const TraceScope scope("PatchPosExtractor::GetRawImage");
    if (isRawImageFileEmpty_) SaveAndReleaseRawImage();
    if (!rawImage_.empty()) return rawImage_;

    Log_puts_("Reloading rawImage_...\n");
    errno = 0;
    if (!rawImagePath_.empty() && rawImageFile_) rawImage_ = ReadPng(*rawImageFile_);
    if (rawImage_.empty()) {
        Log_printf_("rawImage_ reload failed. (%s)\n", LastErrorText().c_str());
        cv::error(cv::Error::StsAssert, "false", scope.Name(), SourceLocation().file, __LINE__);
    }
    return rawImage_;
}

/// The working image takes over the raw image's pixels, and the raw image keeps a copy of them until the call that
/// detects the sheet writes them to the file made here, on a thread of its own. Without a file the working image is a
/// copy, and the raw image stays in memory.
void PatchPosExtractor::ParkRawImage() {
    if (!rawImagePath_.empty() && SaveRawImage()) {
        workImage_ = rawImage_;
        SaveAndReleaseRawImage();
    } else if (rawImagePath_.empty() && OpenRawImageFile()) {
        workImage_ = rawImage_;
        rawImage_ = CloneLargeImage(rawImage_);
    } else {
        workImage_ = CloneLargeImage(rawImage_);
    }
}

/// False when the file could not be made. It is named after the kind of image now received.
bool PatchPosExtractor::OpenRawImageFile() {
    const auto nameOf = [pid = platform::ProcessId(), number = unsigned{instanceNo_}](RawImageKind kind) {
        if (kind == RawImageKind::Edited) return Format("$ZR5_CisEditedImage_%u_%u.png", pid, number);
        if (kind == RawImageKind::Fixed) return Format("$ZR5_CisFixedImage_%u_%u.png", pid, number);
        return Format("$ZR5_CisRawImage_%u_%u.png", pid, number);
    };
    const std::string name = nameOf(rawImageKind_);
    errno = 0;
    rawImageFile_ = CreateOpenTempFile(name);
    if (!rawImageFile_) {
        Log_printf_("Error: CreateTempFile(\"%s\") failed. (%s)\n", name.c_str(), LastErrorText().c_str());
        return false;
    }
    rawImagePath_ = rawImageFile_->Path();
    isRawImageFileEmpty_ = true;
    return true;
}

void PatchPosExtractor::DiscardRawImageFile() {
    std::remove(rawImagePath_.c_str());
    rawImagePath_.clear();
    rawImageFile_.reset();
    isRawImageFileEmpty_ = false;
}

/// Writes the raw image into its file on a thread of its own; FinishRawImageWrite waits for it. False when there is
/// nothing to write or no thread to spare.
bool PatchPosExtractor::StartRawImageWrite() {
    if (!isRawImageFileEmpty_ || rawImage_.empty()) return false;
    Log_printf_("Saving rawImage_ to \"%s\" meanwhile...\n", rawImagePath_.c_str());
    // The file outlives the write: FinishRawImageWrite comes before it is closed.
    auto write = [&file = *rawImageFile_, pixels = rawImage_] {
        const Stopwatch stopwatch;
        errno = 0;
        const bool isWritten = WritePng(file, pixels);
        return RawImageWrite{isWritten, errno, stopwatch.Seconds()};
    };
    try {
        rawImageWrite_ = std::async(std::launch::async, std::move(write));
        isRawImageFileEmpty_ = false;
        return true;
    } catch (const std::system_error&) {
        Log_puts_("No thread for the write.\n");
        return false;
    }
}

void PatchPosExtractor::FinishRawImageWrite() {
    if (!rawImageWrite_.valid()) return;
    const RawImageWrite write = rawImageWrite_.get();
    Log_printf_("cv::imwrite elapsed: %G(s)\n", write.seconds);
    if (write.isWritten) return;
    Log_printf_("Error: imwrite failed. (%s)\n", platform::SystemErrorText(write.error).c_str());
    DiscardRawImageFile();
}

/// The file is written once: whatever raw image comes later is not saved.
bool PatchPosExtractor::SaveRawImage() {
    const ResultScope scope("PatchPosExtractor::SaveRawImage");
    FinishRawImageWrite();
    if (rawImage_.empty()) {
        Log_puts_("Already released.\n");
        return ReturnTimed(scope, false);
    }
    if (!rawImagePath_.empty() && !isRawImageFileEmpty_) {
        Log_puts_("Already saved.\n");
        return ReturnTimed(scope, true);
    }
    return ReturnTimed(scope, WriteRawImageFile());
}

bool PatchPosExtractor::WriteRawImageFile() {
    if (!isRawImageFileEmpty_ && !OpenRawImageFile()) return false;
    Log_printf_("Saving rawImage_ to \"%s\"...\n", rawImagePath_.c_str());
    const Stopwatch stopwatch;
    errno = 0;
    const bool isWritten = WritePng(*rawImageFile_, rawImage_);
    Log_printf_("cv::imwrite elapsed: %G(s)\n", stopwatch.Seconds());
    isRawImageFileEmpty_ = false;
    if (!isWritten) {
        Log_printf_("Error: imwrite failed. (%s)\n", LastErrorText().c_str());
        DiscardRawImageFile();
    }
    return isWritten;
}

bool PatchPosExtractor::SaveAndReleaseRawImage() {
    const ResultScope scope("PatchPosExtractor::SaveAndReleaseRawImage");
    if (rawImage_.empty()) {
        Log_puts_("Already released.\n");
        return ReturnTimed(scope, true);
    }
    const bool isSaved = SaveRawImage();
    if (isSaved) ReleaseRawImage();
    return ReturnTimed(scope, isSaved);
}

void PatchPosExtractor::ReleaseRawImage() {
    Log_memoryInfo_("Before releasing rawImage_");
    rawImage_.release();
    Log_puts_("rawImage_ released.\n");
    Log_memoryInfo_("After releasing rawImage_");
    Log_printf_("rawImage_(after release): rows=%d cols=%d\n", rawImage_.rows, rawImage_.cols);
    Log_printf_("cisWholeImage_: RowSize=%d ColSize=%d rows=%d cols=%d\n", cisWholeImage_.height, cisWholeImage_.width,
                cisWholeImage_.image.rows, cisWholeImage_.image.cols);
}

void PatchPosExtractor::DeleteRawImageFile() {
    FinishRawImageWrite();
    rawImageFile_.reset();
    isRawImageFileEmpty_ = false;
    if (rawImagePath_.empty()) return;
    Log_printf_("Deleting \"%s\"\n", rawImagePath_.c_str());
    errno = 0;
    if (std::remove(rawImagePath_.c_str()) != 0) {
        Log_printf_("unlink(\"%s\") failed. (%s)\n", rawImagePath_.c_str(), LastErrorText().c_str());
    }
}
