// CQuillmarCore: between a barcode record and the image file of its QR code.

#include <array>
#include <cstdio>

#include "barcode/barcodemanager.h"
#include "core/cquillmarcore.h"
#include "core/recognition/barcodetext.h"
#include "diagnostics/sdklog.h"

namespace {

constexpr int32_t kDecodedTextCapacity = 2048;
constexpr uint32_t kQuietZone = 4;  // modules on each side
constexpr uint32_t kLevelCount = 4;

/// The alphanumeric characters that the versions 1 to 40 hold at the levels L, M, Q and H (ISO/IEC 18004, table 7).
constexpr uint16_t QRCapacityTable[][kLevelCount] = {
    {25, 20, 16, 10},         {47, 38, 29, 20},         {77, 61, 47, 35},         {114, 90, 67, 50},
    {154, 122, 87, 64},       {195, 154, 108, 84},      {224, 178, 125, 93},      {279, 221, 157, 122},
    {335, 262, 189, 143},     {395, 311, 221, 174},     {468, 366, 259, 200},     {535, 419, 296, 227},
    {619, 483, 352, 259},     {667, 528, 376, 283},     {758, 600, 426, 321},     {854, 656, 470, 365},
    {938, 734, 531, 408},     {1046, 816, 574, 452},    {1153, 909, 644, 493},    {1249, 970, 702, 557},
    {1352, 1035, 742, 587},   {1460, 1134, 823, 640},   {1588, 1248, 890, 672},   {1704, 1326, 963, 744},
    {1853, 1451, 1041, 779},  {1990, 1542, 1094, 864},  {2132, 1637, 1172, 910},  {2223, 1732, 1263, 958},
    {2369, 1839, 1322, 1016}, {2520, 1994, 1429, 1080}, {2677, 2113, 1499, 1150}, {2840, 2238, 1618, 1226},
    {3009, 2369, 1700, 1307}, {3183, 2506, 1787, 1394}, {3351, 2632, 1867, 1431}, {3537, 2780, 1966, 1530},
    {3729, 2894, 2071, 1591}, {3927, 3054, 2181, 1658}, {4087, 3220, 2298, 1774}, {4296, 3391, 2420, 1852},
};

/// The smallest version with room to spare.
std::optional<uint32_t> ChooseVersion(size_t textLength, uint32_t level) {
    for (uint32_t version = 1; version <= std::size(QRCapacityTable); ++version) {
        if (QRCapacityTable[version - 1][level] > textLength) return version;
    }
    return std::nullopt;
}

/// `decode` is QRDecode or QRDecodePicture, given the text buffer and its capacity to fill.
template <typename Decode>
ErrorCode DecodeAndParse(ZR5_BarcodeData& data, const Decode& decode) {
    std::array<char, kDecodedTextCapacity> buffer{};
    switch (const int32_t result = decode(buffer.data(), &kDecodedTextCapacity)) {
        case QR_OK: break;
        case QR_FILE_UNREADABLE: return kErrQRFileUnreadable;
        case QR_NO_TEXT: return kErrQRNoText;
        default: return result;
    }
    const std::string_view text = buffer.data();
    SDKLOG_printf("BarcodeData(len:%zu): \"%s\"\n", text.size(), buffer.data());
    return ParseBarcodeText(text, data);
}

template <typename Decode>
ErrorCode LoggedRead(ZR5_BarcodeData& data, const Decode& decode) {
    constexpr const char* kName = "CQuillmarCore::ReadBarcodeData";
    SDKLOG_printf("%s start\n", kName);
    const ErrorCode error = DecodeAndParse(data, decode);
    SDKLOG_printf("%s -> %d\n", kName, error);
    return error;
}

}  // namespace

ErrorCode CQuillmarCore::ReadBarcodeData(ZR5_BarcodeData& data, const char* path) {
    return LoggedRead(data, [path](char* text, const int32_t* capacity) { return QRDecode(text, capacity, path); });
}

ErrorCode CQuillmarCore::ReadBarcodeData(ZR5_BarcodeData& data, std::span<const uint8_t> picture) {
    return LoggedRead(data, [picture](char* text, const int32_t* capacity) {
        return QRDecodePicture(text, capacity, picture.data(), picture.size());
    });
}

ErrorCode CQuillmarCore::CreateBarcodeImage(const char* path, const ZR5_BarcodeData& data, uint32_t level,
                                            uint32_t magnification) {
    const std::optional<std::string> text = FormatBarcodeText(data);
    if (!text) return ZR5_ERROR_INVALID_BARCODE_DATA;
    std::puts(text->c_str());

    if (level >= kLevelCount) return kErrUnknownQRLevel;
    const std::optional<uint32_t> version = ChooseVersion(text->size(), level);
    if (!version) return kErrQRTextTooLong;
    const uint32_t modules = 4 * *version + 17;
    const uint32_t imageSize = std::min<uint64_t>(uint64_t{modules + 2 * kQuietZone} * magnification, UINT32_MAX);
    SDKLOG_printf("QR CODE Version: %d, cell: %d, magnification:%d, imageSize: %d\n", *version, modules, magnification,
                  imageSize);

    const int32_t result = QREncode(path, text->c_str(), &level, &imageSize);
    return result == QR_ENCODE_FAILED ? kErrQREncode : result;
}
