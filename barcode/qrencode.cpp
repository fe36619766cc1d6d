// QREncode: a text as the image file of a QR code, in a quiet zone of four modules.

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <array>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "barcode/barcodemanager.h"
#include "platform/files.h"

namespace {

constexpr int kQuietZone = 4;               // modules on each side (ISO/IEC 18004)
constexpr uint32_t kMaxImageSize = 16'384;  // pixels; over a metre at 300 dpi
constexpr uint8_t kDark = 0;
constexpr uint8_t kLight = 255;

/// L, M, Q and H on the writer's scale from 0 to 8.
constexpr std::array kWriterLevels = {2, 4, 6, 8};

/// Throws when the text is empty or too long for the level.
ZXing::BitMatrix EncodeModules(std::string_view text, int writerLevel) {
    // One character a byte: the writer's default character set, ISO 8859-1, turns them back into the same bytes.
    std::wstring characters;
    for (const char byte : text) characters += static_cast<wchar_t>(static_cast<unsigned char>(byte));
    return ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
        .setEccLevel(writerLevel)
        .setMargin(0)
        .encode(characters, 0, 0);
}

/// Empty when the size does not leave one pixel a module.
cv::Mat Draw(const ZXing::BitMatrix& modules, int imageSize) {
    const int moduleSize = imageSize / (modules.width() + 2 * kQuietZone);
    if (moduleSize == 0) return {};
    const int border = (imageSize - moduleSize * modules.width()) / 2;
    cv::Mat image(imageSize, imageSize, CV_8UC1, cv::Scalar(kLight));
    for (int y = 0; y < modules.height(); ++y) {
        for (int x = 0; x < modules.width(); ++x) {
            if (modules.get(x, y))
                image({border + x * moduleSize, border + y * moduleSize, moduleSize, moduleSize}) = kDark;
        }
    }
    return image;
}

/// Encoded here and written apart, so that the encoder never writes to a failing file, and prints nothing about one.
bool WriteImage(const std::filesystem::path& path, const cv::Mat& image) {
    std::vector<uint8_t> encoded;
    return cv::haveImageWriter(path) && cv::imencode(path.extension(), image, encoded) &&
           platform::WriteWholeFile(path, encoded);
}

}  // namespace

int32_t QREncode(const char* path, const char* text, const uint32_t* level, const uint32_t* imageSize) try {
    if (path == nullptr || text == nullptr || level == nullptr || imageSize == nullptr) return QR_ENCODE_FAILED;
    if (*level >= kWriterLevels.size() || *imageSize > kMaxImageSize) return QR_ENCODE_FAILED;
    const cv::Mat image = Draw(EncodeModules(text, kWriterLevels[*level]), static_cast<int>(*imageSize));
    return !image.empty() && WriteImage(path, image) ? QR_OK : QR_ENCODE_FAILED;
} catch (...) {
    return QR_ENCODE_FAILED;
}
