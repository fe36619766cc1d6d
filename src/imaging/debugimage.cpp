/*
 * Writes an image as a numbered PNG while the log is open, then logs its path, the time this save
 * took and the running total.
 */
#include "imaging/debugimage.h"

#include <cerrno>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>

#include "diagnostics/log.h"
#include "diagnostics/stopwatch.h"
#include "imaging/opencvbridge.h"
#include "platform/files.h"
#include "platform/process.h"

void DBG_SAVE_IMAGE_(const cv::Mat& image, const std::string& name, PngDepth depth) {
    if (!Log_isOpen()) return;
    const Stopwatch stopwatch;
    const std::string path = NextNumberedDebugPath(name, ".png");
    std::vector<int> parameters;
    if (depth == PngDepth::Bilevel) parameters = {cv::IMWRITE_PNG_BILEVEL, 1};

    // A file already under this name could keep its own mode, so it goes before the new one is
    // created.
    std::remove(path.c_str());
    platform::CreatePrivateFile(path);  // for the image to take its mode, since it may show a whole scan
    // Cleared so that a failed write does not report an older error, such as that of removing a
    // file that did not exist.
    errno = 0;
    if (!WriteImageFile(path, image, parameters)) {
        Log_printf_("cv::imwrite failed. (%s)\n", platform::SystemErrorText(errno).c_str());
        std::remove(path.c_str());
    }

    const double seconds = stopwatch.Seconds();
    const double total = AddSaveImageTime(seconds);
    Log_timestamp_();
    Log_printf_(" %s(\"%s\") Elapsed:%G(s) TotalElapsed:%G(s)\n", "DBG_SAVE_IMAGE_", path.c_str(), seconds, total);
}
