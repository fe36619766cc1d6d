// QRDecode: the text of the QR code in an image file, read first as a picture of whole modules and then by a search.

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <span>
#include <string>

#include "barcode/barcodemanager.h"
#include "platform/files.h"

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

cv::Mat DecodeGrey(std::span<const uint8_t> picture) {
    try {
        const cv::Mat encoded(1, static_cast<int>(picture.size()), CV_8U, const_cast<uint8_t*>(picture.data()));
        return picture.empty() ? cv::Mat() : cv::imdecode(encoded, cv::IMREAD_GRAYSCALE);
    } catch (const std::exception&) {
        return {};
    }
}

/// Read as it is, without waiting for a writer: a pipe or a device is no picture.
cv::Mat LoadGrey(const char* path) {
    constexpr size_t kMaxPictureSize = size_t{256} << 20;  // a grey picture of 16,000 pixels a side
    const std::optional<std::string> bytes =
        path != nullptr ? platform::ReadPlainFile(path, kMaxPictureSize) : std::nullopt;
    if (!bytes) return {};
    return DecodeGrey({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
}

int32_t DecodeImage(char* text, const int32_t* capacity, const cv::Mat& image) {
    if (image.empty()) return QR_FILE_UNREADABLE;

    std::optional<std::string> content = ReadCellImage(image);
    if (!content) content = SearchImage(image);
    if (!content || text == nullptr || capacity == nullptr || std::ssize(*content) >= *capacity) return QR_NO_TEXT;
    std::copy_n(content->c_str(), content->size() + 1, text);
    return QR_OK;
}

}  // namespace

int32_t QRDecode(char* text, const int32_t* capacity, const char* path) try {
    return DecodeImage(text, capacity, LoadGrey(path));
} catch (...) {
    return QR_NO_TEXT;
}

int32_t QRDecodePicture(char* text, const int32_t* capacity, const uint8_t* picture, size_t size) try {
    return DecodeImage(text, capacity, picture != nullptr ? DecodeGrey({picture, size}) : cv::Mat());
} catch (...) {
    return QR_NO_TEXT;
}
