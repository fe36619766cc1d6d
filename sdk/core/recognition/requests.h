// What the core is given for a pre-measurement and for a recognition. All of it stays the caller's and is only read.
#pragma once

#include <algorithm>
#include <cstdint>

#include "patchposextractor.h"
#include "zr5sdk/types.h"

/// Who named the file that a sheet's QR picture goes to. The library's own is made for its user alone and kept open; a
/// host's is written as any file of the host's, following the host's own links.
enum class QrImageOwner { Library, Host };

struct PreMeasurementInput {
    const uint8_t* image = nullptr;  ///< `height` lines of `width` 8-bit pixels.
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t measurementMode = ZR5_PREMEASURE_AUTO;
    uint8_t resolutionMode = kResolutionSingle;
    const char* qrImagePath = nullptr;  ///< Null when no QR code is to be read.
    uint32_t magnification = 1;         ///< Pixels a module in that file.
    QrImageOwner qrImageOwner = QrImageOwner::Library;
};

struct RecognitionRequest {
    uint32_t recogMode = RECOG_AUTO;

    /// Replaces the stored scan, unless it is not IsReadableAsCisLines.
    const ZR5_ImageData* pRawCISImage = nullptr;
    const ZR5_ChartCoordinate* pCoordinate = nullptr;
    const ZR5_PatchColors* pPatchColors = nullptr;

    // For RECOG_MATRIX.
    uint32_t rows = 0;
    uint32_t columns = 0;
};

/// Whether `image` can be read as the store reads a scan, `height` lines of ZR5_CIS_WIDTH 8-bit pixels, without going
/// beyond what it states. One without lines or pixels gives the store none.
inline bool IsReadableAsCisLines(const ZR5_ImageData& image) {
    constexpr uint32_t kGreyBitCount = 8;
    const bool hasLines = image.pImage != nullptr && image.height > 0;
    return !hasLines || (image.width == ZR5_CIS_WIDTH && image.bitCount == kGreyBitCount);
}

inline ChartMatrix ToChartMatrix(uint32_t rows, uint32_t columns) {
    const auto limited = [](uint32_t count) { return static_cast<int>(std::min<uint32_t>(count, PATCH_MAX)); };
    return {.cols = limited(columns), .rows = limited(rows)};
}
