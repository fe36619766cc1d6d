// PatchPosExtractor: the image as it was received, parked in a temporary file so that a scan is in memory only once.

#include <cerrno>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>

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

}  // namespace

const cv::Mat& PatchPosExtractor::GetRawImage() {
    const TraceScope scope("PatchPosExtractor::GetRawImage");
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

/// The working image takes over the raw image's pixels once they are safe on disk; failing that, it is a copy.
void PatchPosExtractor::ParkRawImage() {
    if (SaveRawImage()) {
        workImage_ = rawImage_;
        SaveAndReleaseRawImage();
    } else {
        workImage_ = CloneLargeImage(rawImage_);
    }
}

/// The file is written once: whatever raw image comes later is not saved.
bool PatchPosExtractor::SaveRawImage() {
    const ResultScope scope("PatchPosExtractor::SaveRawImage");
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
    const Stopwatch stopwatch;
    const bool isWritten = WriteImageFile(rawImagePath_, rawImage_);
    Log_printf_("cv::imwrite elapsed: %G(s)\n", stopwatch.Seconds());
    if (!isWritten) {
        Log_printf_("Error: imwrite failed. (%s)\n", LastErrorText().c_str());
        std::remove(rawImagePath_.c_str());
        rawImagePath_.clear();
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
    if (rawImagePath_.empty()) return;
    Log_printf_("Deleting \"%s\"\n", rawImagePath_.c_str());
    errno = 0;
    if (std::remove(rawImagePath_.c_str()) != 0) {
        Log_printf_("unlink(\"%s\") failed. (%s)\n", rawImagePath_.c_str(), LastErrorText().c_str());
    }
}
