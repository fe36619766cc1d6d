// The host's functions that need no instrument: readings, colour values and pictures for printing.

#include "core/recognition/chartimage.h"
#include "diagnostics/sdklog.h"
#include "exportcall.h"
#include "workflow/barcodecheck.h"
#include "zr5sdk/zr5.h"

namespace {

using enum ExportCall::Spacing;

constexpr uint32_t kHighestErrorLevel = 3;
constexpr uint32_t kLeastMagnification = 7;
constexpr uint32_t kMostMagnification = 10;

constexpr int32_t kIndexMax = UINT16_MAX;  // rows and columns are kept in 16 bits

bool IsPatchPosition(const int32_t* position) {
    const auto isIndex = [](int32_t index) { return index >= -1 && index <= kIndexMax; };
    return position != nullptr && position[0] >= 0 && position[0] < PATCH_MAX && isIndex(position[1]) &&
           isIndex(position[2]);
}

const char* NameOf(const ChartImageFormat& format) {
    if (!format.isColor) return "Grayscale";
    return format.isRgb ? "RGB" : "CMYK";
}

}  // namespace

// ---- Readings and colour values ----

uint32_t ZR5_SetOption(const uint32_t* option, const uint32_t* value) {
    return ExportCall(__func__).Run([&](Library& library) {
        const bool isSet = AreGiven(option, value) && library.app.Options().SetOption(*option, *value) == kOk;
        return isSet ? kOk : kErrInvalidArgument;
    });
}

uint32_t ZR5_GetOption(const uint32_t* option, uint32_t* value) {
    return ExportCall(__func__).Run([&](Library& library) {
        return AreGiven(option, value) ? library.app.Options().GetOption(*option, *value) : kErrInvalidArgument;
    });
}

// It is called for every patch, so a success leaves no trace.
uint32_t ZR5_GetData(uint32_t outPatchPos[3], float* data, const uint32_t* length, const int32_t inPatchPos[3]) {
    std::array<int32_t, 3> wanted{};
    if (inPatchPos != nullptr) std::copy_n(inPatchPos, wanted.size(), wanted.begin());
    const ErrorCode error = Guarded(__func__, [&](Library& library) {
        if (AreGiven(outPatchPos, data) && ValueOr0(length) > 0 && IsPatchPosition(inPatchPos))
            return library.app.GetData(std::span<uint32_t, 3>(outPatchPos, 3), {data, *length}, wanted);
        SDKLOG_printf("Error: inPatchPosition(area:%d row:%d col:%d) out of range.\n", wanted[0], wanted[1], wanted[2]);
        return kErrInvalidArgument;
    });
    if (error == kOk) return ZR5_OK;

    const uint32_t result = setLastError(error);
    SDKLOG_printf("Error: %s(outPatchPos:%p pData:%p len:%u inPatchPos[area:%d row:%d col:%d]) -> %d\n\n", __func__,
                  Address(outPatchPos), Address(data), ValueOr0(length), wanted[0], wanted[1], wanted[2], result);
    return result;
}

uint32_t ZR5_CalculateData(float* out, const uint32_t* outLength, const float* data, const uint32_t* dataLength) {
    return ExportCall(__func__).Run([&](Library& library) {
        const uint32_t count = ValueOr0(dataLength);
        if (!AreGiven(out, data) || ValueOr0(outLength) == 0) return kErrInvalidArgument;
        if (count != ZR5_SPECTRUM_LENGTH && count != ZR5_RECORD_LENGTH) return kErrInvalidArgument;
        return library.app.Options().CalculateData({out, *outLength}, {data, count});
    });
}

uint32_t ZR5_RegisterUserIlluminant(const float power[ZR5_ILLUMINANT_LENGTH]) {
    return ExportCall(__func__).Run([&](Library&) {
        if (!AreGiven(power)) return kErrInvalidArgument;
        TinctraUserIlluminant illuminant = {TINCTRA_ILLUMINANT_USER, {}};
        std::copy_n(power, ZR5_ILLUMINANT_LENGTH, illuminant.power);
        return _RegUserIlluminant(&illuminant) == TINCTRA_OK ? kOk : kErrIlluminantRefused;
    });
}

// ---- Pictures for printing ----

uint32_t ZR5_CreateChartImage(uint8_t** image, uint32_t* width, uint32_t* height, const ZR5_ChartCoordinate* chart,
                              float* const* patchColorArrays, int32_t rgb, int32_t color, uint32_t stride) {
    const ChartImageFormat format = {.isRgb = rgb != 0, .isColor = color != 0, .stride = stride};
    const ExportCall call(__func__, Apart,
                          "ppImage:%p pImageWidth:%p pImageHeight:%p pChart:%p patchColorArrays:%p stride:%u %s",
                          Address(image), Address(width), Address(height), Address(chart), Address(patchColorArrays),
                          stride, NameOf(format));
    return call.Run([&](Library&) { return CreateChartImage(image, width, height, chart, patchColorArrays, format); });
}

void ZR5_DeleteChartImage(uint8_t* image) {
    SDKLOG_printf("%s\n", __func__);
    DeleteChartImage(image);
}

uint32_t ZR5_WriteBmpFile(const char* path, const uint8_t* image, uint32_t width, uint32_t height, int32_t color) {
    return Guarded(__func__,
                   [&](Library&) -> ErrorCode { return WriteBmpFile(path, image, width, height, color != 0); });
}

uint32_t ZR5_CreateBarcodeImage(const char* path, const ZR5_BarcodeData* barcode, const uint32_t* errorLevel,
                                const uint32_t* magnification) {
    const ExportCall call(__func__, Tight, "pOutputName:%p pBarcodeData:%p errorLv:%u magnification:%u", Address(path),
                          Address(barcode), ValueOr0(errorLevel), ValueOr0(magnification));
    return call.Run([&](Library& library) -> ErrorCode {
        if (!AreGiven(path, barcode) || !IsWithin(errorLevel, 0, kHighestErrorLevel) ||
            !IsWithin(magnification, kLeastMagnification, kMostMagnification))
            return kErrInvalidArgument;
        if (IsInvalidBarcodeData(*barcode)) return ZR5_ERROR_INVALID_BARCODE_DATA;
        return library.core.CreateBarcodeImage(path, *barcode, *errorLevel, *magnification);
    });
}
