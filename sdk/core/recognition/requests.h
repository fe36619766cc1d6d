// What the core is given for a pre-measurement and for a recognition. All of it stays the caller's and is only read.
#pragma once

#include <algorithm>
#include <cstdint>

#include "patchposextractor.h"
#include "zr5sdk/types.h"

struct PreMeasurementInput {
    const uint8_t* image = nullptr;  ///< `height` lines of `width` 8-bit pixels.
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t measurementMode = ZR5_PREMEASURE_AUTO;
    uint8_t resolutionMode = kResolutionSingle;
    const char* qrImagePath = nullptr;  ///< Null when no QR code is to be read.
    uint32_t magnification = 1;         ///< Pixels a module in that file.
};

struct RecognitionRequest {
    uint32_t recogMode = RECOG_AUTO;

    /// Replaces the stored scan by `height` lines of ZR5_CIS_WIDTH pixels; its width and bit count are not read.
    const ZR5_ImageData* pRawCISImage = nullptr;
    const ZR5_ChartCoordinate* pCoordinate = nullptr;
    const ZR5_PatchColors* pPatchColors = nullptr;

    // For RECOG_MATRIX.
    uint32_t rows = 0;
    uint32_t columns = 0;
};

inline ChartMatrix ToChartMatrix(uint32_t rows, uint32_t columns) {
    const auto limited = [](uint32_t count) { return static_cast<int>(std::min<uint32_t>(count, PATCH_MAX)); };
    return {.cols = limited(columns), .rows = limited(rows)};
}
