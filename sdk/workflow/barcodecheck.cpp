#include "workflow/barcodecheck.h"

#include <algorithm>
#include <array>

#include "protocol/bytes.h"

namespace {

constexpr std::string_view kOwnDeviceName = "ZR-5";
constexpr std::string_view kShortFormCode = "011";
constexpr std::string_view kAlphanumericSet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

constexpr uint32_t kFlags1And2Bits = 0xBFFF;
constexpr uint32_t kFlags4Bits = 0x8FF;
constexpr uint32_t kValue3LowMax = 3;
constexpr uint32_t kValue3HighMax = 4;
constexpr uint32_t kValue5Max = 4;

bool IsAlphanumeric(std::span<const char> field) {
    return TextOf(field).find_first_not_of(kAlphanumericSet) == std::string::npos;
}

bool HasValidCounts(const ZR5_BarcodeData& barcode) {
    const auto isValidArea = [](const ZR5_AreaLayout& area) {
        return area.rows <= ROW_MAX && area.columns <= COLUMN_MAX && area.patchCount <= PATCH_MAX;
    };
    return barcode.pageCount <= ZR5_PAGE_MAX && barcode.pageNo <= barcode.pageCount &&
           barcode.patchCount <= PATCH_MAX && barcode.areaCount <= AREA_MAX &&
           std::all_of(barcode.areas, barcode.areas + barcode.areaCount, isValidArea);
}

bool HasValidSettings(const ZR5_BarcodeData& barcode) {
    return ((barcode.flags1 | barcode.flags2) & ~kFlags1And2Bits) == 0 && (barcode.flags4 & ~kFlags4Bits) == 0 &&
           barcode.value3Low <= kValue3LowMax && barcode.value3High <= kValue3HighMax && barcode.value5 <= kValue5Max;
}

}  // namespace

bool IsOwnBarcode(const ZR5_BarcodeData& barcode) { return TextOf(barcode.deviceName) == kOwnDeviceName; }

bool IsInvalidBarcodeText(const ZR5_BarcodeData& barcode) {
    return !IsAlphanumeric(barcode.deviceName) || !IsAlphanumeric(barcode.formatCode) ||
           !IsAlphanumeric(barcode.comment);
}

bool IsInvalidBarcodeData(const ZR5_BarcodeData& barcode) {
    return IsInvalidBarcodeText(barcode) || !IsAlphanumeric(barcode.chartId) || !HasValidCounts(barcode) ||
           !HasValidSettings(barcode);
}

ZR5_BarcodeState JudgeBarcode(const ZR5_BarcodeData& barcode) {
    if (!IsOwnBarcode(barcode)) return BARCODE_NOTFOUND;
    const bool isShortForm = TextOf(barcode.formatCode).starts_with(kShortFormCode);
    const bool isInvalid = isShortForm ? IsInvalidBarcodeText(barcode) : IsInvalidBarcodeData(barcode);
    return isInvalid ? BARCODE_DATA_ERROR : BARCODE_FOUND;
}

const char* GetBarcodeStateName(ZR5_BarcodeState state) {
    constexpr std::array kNames = {"BARCODE_FOUND", "BARCODE_NOTFOUND", "BARCODE_DATA_ERROR", "BARCODE_ERROR_B",
                                   "BARCODE_ERROR_C"};
    return kNames.at(state);
}
