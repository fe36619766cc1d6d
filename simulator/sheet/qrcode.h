// QR codes to print on simulated sheets.
#pragma once

#include <opencv2/core.hpp>
#include <string>

#include "simulator/sheet/sheetdesign.h"

namespace sim {

/// One pixel a module, 0 dark and 255 light, without a quiet zone. The version is the smallest one from `minVersion`
/// that holds the text at error correction level M.
cv::Mat EncodeQrModules(const std::string& text, int minVersion = 1);

/// The modules as a picture whose left-top corner lies at `origin`, turned clockwise by `quarterTurns`.
Picture QrPicture(const cv::Point2d& origin, const cv::Mat& modules, int pixelsPerModule = 8, int quarterTurns = 0);

}  // namespace sim
