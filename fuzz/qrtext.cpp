// The text of a QR code on a sheet, which anyone can print: parsed, judged as the workflow does, and written back.

#include <string_view>

#include "core/recognition/barcodetext.h"
#include "workflow/barcodecheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZR5_BarcodeData barcode{};
    const ErrorCode error = ParseBarcodeText({reinterpret_cast<const char*>(data), size}, barcode);
    if (barcode.areaCount > AREA_MAX) __builtin_trap();  // the parser promises never to set more
    if (error != kOk) return 0;
    JudgeBarcode(barcode);
    IsOwnBarcode(barcode);
    IsInvalidBarcodeData(barcode);
    FormatBarcodeText(barcode);
    return 0;
}
