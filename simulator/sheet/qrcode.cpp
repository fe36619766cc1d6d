/*
 * Encodes text as a matrix of QR modules and enlarges it to a printable picture.
 */
#include "simulator/sheet/qrcode.h"

#include <qrencode.h>

#include <memory>
#include <opencv2/imgproc.hpp>

namespace sim {

cv::Mat EncodeQrModules(const std::string& text, int minVersion) {
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.c_str(), minVersion, QR_ECLEVEL_M, QR_MODE_8, /*casesensitive=*/1), &QRcode_free);
    CV_Assert(code != nullptr);
    // Only the lowest bit says whether a module is dark. The & also makes a new matrix, which does
    // not depend on the memory of `code`.
    const cv::Mat isDark = cv::Mat(code->width, code->width, CV_8UC1, code->data) & 1;
    return isDark == 0;
}

Picture QrPicture(const cv::Point2d& origin, const cv::Mat& modules, int pixelsPerModule, int quarterTurns) {
    cv::Mat pixels;
    cv::resize(modules, pixels, modules.size() * pixelsPerModule, 0, 0, cv::INTER_NEAREST_EXACT);
    // The clone keeps source and target apart.
    for (int turn = 0; turn < quarterTurns; ++turn) cv::rotate(pixels.clone(), pixels, cv::ROTATE_90_CLOCKWISE);
    return {origin, pixels};
}

}  // namespace sim
