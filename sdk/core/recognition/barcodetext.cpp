#include "core/recognition/barcodetext.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "diagnostics/format.h"

namespace {

constexpr char kSeparator = ':';
constexpr size_t kFieldCountMax = 164;
constexpr size_t kTextLengthMax = 1999;  // always beyond the last number, so only a comment is ever cut

constexpr std::string_view kShortFormCode = "011";
constexpr size_t kShortFormFields = 3;
constexpr size_t kShortCommentLength = 80;

constexpr size_t kHeadFields = 7;  // up to the area count
constexpr size_t kFieldsPerArea = 3;
constexpr size_t kTailFields = 6;
constexpr size_t kPaddedAreaCount = 10;  // some writers fill up a smaller layout to this

constexpr size_t FullFormFields(size_t areaCount) { return kHeadFields + kFieldsPerArea * areaCount + kTailFields; }

using Fields = std::vector<std::string>;

/// Only the last field can be empty.
Fields SplitFields(std::string_view text) {
    Fields fields;
    for (size_t start = text.find_first_not_of(kSeparator); start != std::string_view::npos;) {
        const size_t end = text.find(kSeparator, start);
        fields.emplace_back(text.substr(start, end - start));
        start = text.find_first_not_of(kSeparator, end);
    }
    if (text.ends_with(kSeparator)) fields.emplace_back();
    return fields;
}

int32_t ReadDecimal(const std::string& field) {
    return static_cast<int32_t>(std::clamp<long long>(std::strtoll(field.c_str(), nullptr, 10), INT32_MIN, INT32_MAX));
}

uint32_t ReadHexadecimal(const std::string& field) {
    return std::min<unsigned long long>(std::strtoull(field.c_str(), nullptr, 16), UINT32_MAX);
}

/// Cuts the text, or pads it with zeros.
void StoreText(std::string_view text, std::span<char> destination) {
    std::fill(destination.begin() + text.copy(destination.data(), destination.size()), destination.end(), '\0');
}

std::string TextOf(std::span<const char> field) { return {field.begin(), std::ranges::find(field, '\0')}; }

ErrorCode ParseShortForm(const Fields& fields, ZR5_BarcodeData& data) {
    if (fields.size() < kShortFormFields) return kErrBarcodeShortForm;
    StoreText(fields[0], data.deviceName);
    StoreText(fields[1], data.formatCode);
    if (fields.back().empty())
        StoreText("", data.comment);
    else
        StoreText(fields[2], {data.comment, kShortCommentLength});
    return kOk;
}

ErrorCode ParseFullForm(const Fields& fields, ZR5_BarcodeData& data) {
    if (fields.size() < kHeadFields) return kErrBarcodeFields;
    const int32_t areaCount = ReadDecimal(fields[kHeadFields - 1]);
    if (areaCount < 0 || areaCount > AREA_MAX) return kErrBarcodeFields;
    data.areaCount = areaCount;
    const bool isPadded = data.areaCount < kPaddedAreaCount && fields.size() == FullFormFields(kPaddedAreaCount);
    const size_t writtenAreas = isPadded ? kPaddedAreaCount : data.areaCount;
    if (fields.size() < FullFormFields(writtenAreas)) return kErrBarcodeFields;

    auto field = fields.begin();
    StoreText(*field++, data.deviceName);
    StoreText(*field++, data.formatCode);
    StoreText(*field++, data.chartId);
    data.pageCount = ReadDecimal(*field++);
    data.pageNo = ReadDecimal(*field++);
    data.patchCount = ReadDecimal(*field++);
    ++field;  // the area count

    std::ranges::fill(data.areas, ZR5_AreaLayout{});
    for (ZR5_AreaLayout& area : std::span(data.areas, writtenAreas)) {
        area.rows = ReadDecimal(*field++);
        area.columns = ReadDecimal(*field++);
        area.patchCount = ReadDecimal(*field++);
    }

    data.flags1 = ReadHexadecimal(*field++);
    data.flags2 = ReadHexadecimal(*field++);
    const uint32_t value3 = ReadHexadecimal(*field++);
    data.value3Low = static_cast<uint16_t>(value3);
    data.value3High = static_cast<uint16_t>(value3 >> 16);
    data.flags4 = ReadHexadecimal(*field++);
    data.value5 = ReadHexadecimal(*field++);
    StoreText(fields.back().empty() ? "" : *field, data.comment);
    return kOk;
}

}  // namespace

ErrorCode ParseBarcodeText(std::string_view text, ZR5_BarcodeData& data) {
    const Fields fields = SplitFields(text);
    if (fields.size() > kFieldCountMax) return kErrBarcodeFields;
    const bool isShortForm = fields.size() > 1 && fields[1].starts_with(kShortFormCode);
    return isShortForm ? ParseShortForm(fields, data) : ParseFullForm(fields, data);
}

std::optional<std::string> FormatBarcodeText(const ZR5_BarcodeData& data) {
    const std::string formatCode = TextOf(data.formatCode);
    if (formatCode.starts_with(kShortFormCode)) {
        return Format("%s:%s:", TextOf(data.deviceName).c_str(), formatCode.c_str()) +
               TextOf(std::span(data.comment).first(kShortCommentLength));
    }
    if (data.areaCount > AREA_MAX) return std::nullopt;
    std::string text =
        Format("%s:%s:%s:%d:%d:%d:%d:", TextOf(data.deviceName).c_str(), TextOf(data.formatCode).c_str(),
               TextOf(data.chartId).c_str(), data.pageCount, data.pageNo, data.patchCount, data.areaCount);
    for (const ZR5_AreaLayout& area : std::span(data.areas, data.areaCount))
        text += Format("%d:%d:%d:", area.rows, area.columns, area.patchCount);
    const uint32_t value3 = uint32_t{data.value3High} << 16 | data.value3Low;
    text += Format("%X:%X:%X:%X:%X:", data.flags1, data.flags2, value3, data.flags4, data.value5);
    text += TextOf(data.comment);
    return text.substr(0, kTextLengthMax);
}
