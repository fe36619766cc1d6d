// PatchPosExtractor: the image as it was received, parked in a temporary file so that a scan is in memory only once.

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <system_error>
#include <vector>

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "diagnostics/tempfile.h"
#include "imaging/largeimage.h"
#include "imaging/opencvbridge.h"
#include "patchposextractor.h"
#include "platform/process.h"

namespace {

std::string LastErrorText() { return platform::SystemErrorText(errno); }

bool ReturnTimed(const ResultScope& scope, bool isOk) {
    Log_printf_("%s -> %s (elapsed: %G(s))\n", scope.Name(), OkOrNg(isOk), scope.Seconds());
    return isOk;
}

/// Runs on a thread of its own, so it logs nothing. The file was opened beforehand, so that it is not made anew should
/// someone remove it meanwhile. The pixels come back only when they could not be written.
RawImageWrite WriteCopy(std::ofstream file, cv::Mat pixels) {
    const Stopwatch stopwatch;
    errno = 0;
    bool isWritten = false;
    try {
        std::vector<uint8_t> png;
        isWritten = cv::imencode(".png", pixels, png) &&
                    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        file.close();
        isWritten = isWritten && !file.fail();
    } catch (const std::exception&) {
        isWritten = false;
    }
    const int error = errno;
    if (isWritten) pixels.release();
    return {isWritten, error, stopwatch.Seconds(), std::move(pixels)};
}

}  // namespace

const cv::Mat& PatchPosExtractor::GetRawImage() {
    const TraceScope scope("PatchPosExtractor::GetRawImage");
    FinishRawImageWrite();
    if (!rawImage_.empty()) return rawImage_;

    Log_puts_("Reloading rawImage_...\n");
    errno = 0;
    if (!rawImagePath_.empty()) rawImage_ = cv::imread(rawImagePath_, cv::IMREAD_GRAYSCALE);
    if (rawImage_.empty()) {
        Log_printf_("rawImage_ reload failed. (%s)\n", LastErrorText().c_str());
        cv::error(cv::Error::StsAssert, "false", scope.Name(), SourceLocation().file, __LINE__);
    }
    return rawImage_;
}

/// The working image takes over the raw image's pixels once the file for them is made; failing that, it is a copy.
/// Writing a PNG file takes about as long as the whole detection, on one core, so a copy of the pixels is written on a
/// thread of its own meanwhile, and the detection waits for it at its end.
void PatchPosExtractor::ParkRawImage() {
    const bool isParked = rawImage_.empty() || !rawImagePath_.empty() ? SaveRawImage() : StartRawImageWrite();
    if (isParked) {
        workImage_ = rawImage_;
        ReleaseRawImage();
    } else {
        workImage_ = CloneLargeImage(rawImage_);
    }
}

/// False when the file could not be made. Without a thread to spare the image is written at once.
bool PatchPosExtractor::StartRawImageWrite() {
    const ResultScope scope("PatchPosExtractor::SaveRawImage");
    if (!CreateRawImageFile()) return ReturnTimed(scope, false);
    std::ofstream file(rawImagePath_, std::ios::binary | std::ios::trunc);
    if (!file) {
        Log_printf_("Error: opening the file failed. (%s)\n", LastErrorText().c_str());
        ForgetRawImageFile();
        return ReturnTimed(scope, false);
    }
    try {
        rawImageWrite_ = std::async(std::launch::async, WriteCopy, std::move(file), CloneLargeImage(rawImage_));
        return ReturnTimed(scope, true);
    } catch (const std::system_error&) {
        const bool isWritten = WriteImageFile(rawImagePath_, rawImage_);
        if (!isWritten) ForgetRawImageFile();
        return ReturnTimed(scope, isWritten);
    }
}

/// Waits for the write that StartRawImageWrite began. Should it have failed, its copy is the raw image again.
void PatchPosExtractor::FinishRawImageWrite() {
    if (!rawImageWrite_.valid()) return;
    RawImageWrite write = rawImageWrite_.get();
    Log_printf_("cv::imwrite elapsed: %G(s)\n", write.seconds);
    if (write.isWritten) return;
    Log_printf_("Error: imwrite failed. (%s)\n", platform::SystemErrorText(write.error).c_str());
    ForgetRawImageFile();
    rawImage_ = std::move(write.pixels);
}

void PatchPosExtractor::ForgetRawImageFile() {
    std::remove(rawImagePath_.c_str());
    rawImagePath_.clear();
}

/// The file is written once: whatever raw image comes later is not saved.
bool PatchPosExtractor::SaveRawImage() {
    const ResultScope scope("PatchPosExtractor::SaveRawImage");
    FinishRawImageWrite();
    if (rawImage_.empty()) {
        Log_puts_("Already released.\n");
        return ReturnTimed(scope, false);
    }
    if (!rawImagePath_.empty()) {
        Log_puts_("Already saved.\n");
        return ReturnTimed(scope, true);
    }
    return ReturnTimed(scope, WriteRawImageFile());
}

bool PatchPosExtractor::WriteRawImageFile() {
    if (!CreateRawImageFile()) return false;
    const Stopwatch stopwatch;
    const bool isWritten = WriteImageFile(rawImagePath_, rawImage_);
    Log_printf_("cv::imwrite elapsed: %G(s)\n", stopwatch.Seconds());
    if (!isWritten) {
        Log_printf_("Error: imwrite failed. (%s)\n", LastErrorText().c_str());
        ForgetRawImageFile();
    }
    return isWritten;
}

/// Names the file after the kind of image now parked, and keeps its path.
bool PatchPosExtractor::CreateRawImageFile() {
    const auto nameOf = [pid = platform::ProcessId(), number = unsigned{instanceNo_}](RawImageKind kind) {
        if (kind == RawImageKind::Edited) return Format("$ZR5_CisEditedImage_%u_%u.png", pid, number);
        if (kind == RawImageKind::Fixed) return Format("$ZR5_CisFixedImage_%u_%u.png", pid, number);
        return Format("$ZR5_CisRawImage_%u_%u.png", pid, number);
    };
    const std::string name = nameOf(rawImageKind_);
    errno = 0;
    const std::optional<std::string> path = CreateTempFile(name);
    if (!path) {
        Log_printf_("Error: CreateTempFile(\"%s\") failed. (%s)\n", name.c_str(), LastErrorText().c_str());
        return false;
    }

    rawImagePath_ = *path;
    Log_printf_("Saving rawImage_ to \"%s\"...\n", rawImagePath_.c_str());
    errno = 0;
    return true;
}

bool PatchPosExtractor::SaveAndReleaseRawImage() {
    const ResultScope scope("PatchPosExtractor::SaveAndReleaseRawImage");
    FinishRawImageWrite();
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
    if (rawImagePath_.empty()) return;
    Log_printf_("Deleting \"%s\"\n", rawImagePath_.c_str());
    errno = 0;
    if (std::remove(rawImagePath_.c_str()) != 0) {
        Log_printf_("unlink(\"%s\") failed. (%s)\n", rawImagePath_.c_str(), LastErrorText().c_str());
    }
}
