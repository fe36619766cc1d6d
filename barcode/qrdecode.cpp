// QRDecode: the text of the QR code in an image file, read first as a picture of whole modules and then by a search.

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>

#include "barcode/barcodemanager.h"

namespace {

std::optional<std::string> Read(const cv::Mat& grey, bool isPure) {
    const ZXing::ImageView view(grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum, static_cast<int>(grey.step));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode).setBinarizer(ZXing::Binarizer::FixedThreshold).setIsPure(isPure);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    return std::string(result.bytes().begin(), result.bytes().end());
}

/// The reader for an image of nothing but whole modules is exact, but wants the code upright.
std::optional<std::string> ReadCellImage(cv::Mat cells) {
    constexpr int kOrientations = 4;
    for (int turn = 0; turn < kOrientations; ++turn) {
        if (auto text = Read(cells, /*isPure=*/true)) return text;
        cv::Mat turned;
        cv::rotate(cells, turned, cv::ROTATE_90_CLOCKWISE);
        cells = turned;
    }
    return std::nullopt;
}

/// The searching reader bears stray pixels around the code, but needs several pixels a module.
std::optional<std::string> SearchImage(const cv::Mat& image) {
    constexpr int kSearchSize = 800;  // four pixels a module for the largest code
    const int scale = std::max(kSearchSize / std::max(image.cols, image.rows), 1);
    cv::Mat enlarged;
    cv::resize(image, enlarged, image.size() * scale, 0, 0, cv::INTER_NEAREST_EXACT);
    return Read(enlarged, /*isPure=*/false);
}

cv::Mat LoadGrey(const char* path) {
    try {
        return path != nullptr ? cv::imread(path, cv::IMREAD_GRAYSCALE) : cv::Mat();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

int32_t QRDecode(char* text, const int32_t* capacity, const char* path) try {
    const cv::Mat image = LoadGrey(path);
    if (image.empty()) return QR_FILE_UNREADABLE;

    std::optional<std::string> content = ReadCellImage(image);
    if (!content) content = SearchImage(image);
    if (!content || text == nullptr || capacity == nullptr || std::ssize(*content) >= *capacity) return QR_NO_TEXT;
    std::copy_n(content->c_str(), content->size() + 1, text);
    return QR_OK;
} catch (...) {
    return QR_NO_TEXT;
}
