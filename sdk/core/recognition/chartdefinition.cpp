/*
 * Keeps a copy of a host's chart definition and derives from it a comparison, a size check, a
 * checksum and patch lists in pixels. The definition's counts come from outside, so
 * CountDefinedPatches cuts each area's count to what its grid holds, and both the size check and
 * the lists build on that figure. ChartDefinition points the copied structure at its own pixels,
 * so code that reads the structure later does not depend on the host's image buffer.
 */
#include "core/recognition/chartdefinition.h"

#include <climits>
#include <cstring>
#include <numeric>
#include <span>

#include "core/recognition/measureunits.h"
#include "diagnostics/sdklog.h"
#include "store/patchrecord.h"

namespace {

constexpr uint32_t kGreyBitCount = CHAR_BIT;

// The first cv::Mat only wraps the host's memory, with rows taken as unpadded; clone() makes the
// copy that outlives it. The INT_MAX limits keep the casts to int from changing the size.
cv::Mat CopyGreyPixels(const ZR5_ImageData& image) {
    const bool isReadable =
        image.pImage != nullptr && image.bitCount >= kGreyBitCount && image.width <= INT_MAX && image.height <= INT_MAX;
    if (!isReadable) return {};
    return cv::Mat(static_cast<int>(image.height), static_cast<int>(image.width), CV_8UC1, image.pImage).clone();
}

// The test for empty spans keeps null pointers, as from an image without pixels, away from memcmp.
template <typename Entry>
bool AreSameBytes(std::span<const Entry> a, std::span<const Entry> b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

// total() counts elements, which equals bytes only because the image has one 8-bit channel; a
// clone has no gaps between its rows.
std::span<const uint8_t> BytesOf(const cv::Mat& image) { return {image.data, image.total()}; }

// The sum wraps at 32 bits. Bytes 1, 2, 3 add up to 6 and give 0xFFFFFFF9; no bytes at all give
// 0xFFFFFFFF.
uint32_t InvertedSum(const void* bytes, size_t count) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    return ~std::accumulate(first, first + count, 0U);
}

// An interval runs from one left edge to the next, not across the gap. With left 1000, intervalX
// 800 and patchWidth 700, column 2 spans 2600 to 3300 with its centre at 2950. Edges are summed in
// measure units and converted last, so rounding does not add up over the columns.
PatchInfo MakeDefinedPatch(const ZR5_AreaCoordinate& place, PatchKey key) {
    const uint32_t left = place.left + key.col * place.intervalX;
    const uint32_t top = place.top + key.row * place.intervalY;
    PatchInfo patch;
    patch.centre = {MeasureUnitToExactPixel(left + place.patchWidth / 2),
                    MeasureUnitToExactPixel(top + place.patchHeight / 2)};
    patch.quad = Quad::Of({MeasureUnitToPixel(left), MeasureUnitToPixel(top),
                           MeasureUnitToPixel(left + place.patchWidth), MeasureUnitToPixel(top + place.patchHeight)});
    patch.area = key.area;
    patch.row = key.row;
    patch.col = key.col;
    return patch;
}

VQ::PatchList MakeDefinedList(const ZR5_ChartCoordinate& definition, uint16_t area, uint32_t patchCount) {
    const ZR5_AreaLayout& layout = definition.areaLayout[area];
    VQ::PatchList list;
    for (uint32_t i = 0; i < patchCount; ++i) {
        // Patches are numbered row by row: with 4 columns, number 6 is row 1, column 2. Zero
        // columns cannot divide here, since CountDefinedPatches then gives 0.
        const PatchKey key = {area, static_cast<uint16_t>(i / layout.columns),
                              static_cast<uint16_t>(i % layout.columns)};
        list.patches.push_back(MakeDefinedPatch(definition.areaCoordinate[area], key));
    }
    list.rows = layout.rows;
    list.cols = layout.columns;
    list.CalcGeometry();
    list.confidence = VQ::PatchList::kFullConfidence;
    return list;
}

}  // namespace

ChartDefinition::ChartDefinition(const ZR5_ChartCoordinate& coordinate) : m_coordinate(coordinate) {
    if (coordinate.imageFlag != 0) m_image = CopyGreyPixels(coordinate.chartImage);
    // Replaces the host's pointer, which may not outlive the call, by the copy's own; it is null
    // when nothing was copied.
    m_coordinate.chartImage.pImage = m_image.data;
}

// The image dimensions are compared as well as the bytes, because 2 x 8 and 4 x 4 pixels have
// equally many. Flags of 1 and 2 count as equal; only zero against non-zero matters.
bool ChartDefinition::IsSameChart(const ChartDefinition& other) const {
    const ZR5_ChartCoordinate& a = m_coordinate;
    const ZR5_ChartCoordinate& b = other.m_coordinate;
    return a.sheetWidth == b.sheetWidth && a.sheetHeight == b.sheetHeight &&
           AreSameBytes(UsedEntries(a.areaLayout, a.allAreaCount), UsedEntries(b.areaLayout, b.allAreaCount)) &&
           AreSameBytes(UsedEntries(a.areaCoordinate, a.allAreaCount), UsedEntries(b.areaCoordinate, b.allAreaCount)) &&
           (a.imageFlag == 0) == (b.imageFlag == 0) && m_image.size() == other.m_image.size() &&
           AreSameBytes(BytesOf(m_image), BytesOf(other.m_image));
}

uint32_t CountDefinedPatches(const ZR5_AreaLayout& area) {
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32. A count of 30 in a 4 x
    // 5 grid gives 20.
    return static_cast<uint32_t>(std::min<uint64_t>(area.patchCount, uint64_t{area.rows} * area.columns));
}

ZR5_PremeasureError CheckDefinitionSize(const ZR5_ChartCoordinate& definition) {
    if (definition.allAreaCount > AREA_MAX) return PREMEASURE_E_DEFDATA_TOO_MANY_AREAS;
    uint64_t patchCount = 0;
    for (const ZR5_AreaLayout& area : UsedEntries(definition.areaLayout, definition.allAreaCount)) {
        // The grid itself must fit too, even if few of its places are used. A zero side counts as
        // 1, so that 0 rows do not hide an excessive number of columns.
        const uint64_t places = uint64_t{std::max(area.rows, 1U)} * std::max(area.columns, 1U);
        patchCount += CountDefinedPatches(area);
        if (places > PATCH_MAX || patchCount > PATCH_MAX) return PREMEASURE_E_DEFDATA_TOO_MANY_PATCHES;
    }
    return PREMEASURE_OK;
}

uint32_t calcCoordinateCheckSum(const ZR5_ChartCoordinate& definition) {
    constexpr const char* kName = "CQuillmarCore::calcCoordinateCheckSum";
    SDKLOG_printf("%s(target=%u)\n", kName, static_cast<unsigned>(reinterpret_cast<uintptr_t>(&definition)));
    const ZR5_ImageData& image = definition.chartImage;
    const bool isGrey = image.bitCount == kGreyBitCount && image.pImage != nullptr;

    // Only the bytes in front of imageFlag enter this sum. If they add up to 6 and the image's to
    // 10, the checksum is 0xFFFFFFF9 + 0xFFFFFFF5, which wraps to 0xFFFFFFEE.
    const uint32_t coordinateSum = InvertedSum(&definition, offsetof(ZR5_ChartCoordinate, imageFlag));
    const uint32_t imageSum = isGrey ? InvertedSum(image.pImage, size_t{image.width} * image.height) : 0;
    const uint32_t checksum = coordinateSum + imageSum;
    SDKLOG_printf("%s checksum=%u, coordinateSum=%u, imageSum=%u\n", kName, checksum, coordinateSum, imageSum);
    SDKLOG_printf("%s -> %u\n", kName, checksum);
    return checksum;
}

PatchLists CreatePatchListFromCoordinate(const ZR5_ChartCoordinate& definition, int resolutionMode) {
    PatchLists lists;
    uint32_t room = PATCH_MAX;
    for (const ZR5_AreaLayout& layout : UsedEntries(definition.areaLayout, definition.allAreaCount)) {
        // All areas draw on one allowance. With room for 100 left, an area of 120 gets 100 and
        // later areas get empty lists, which still keep each list's index equal to its area.
        const uint32_t patchCount = std::min(CountDefinedPatches(layout), room);
        room -= patchCount;
        lists.push_back(MakeDefinedList(definition, static_cast<uint16_t>(lists.size()), patchCount));
        lists.back().SetResolutionMode(resolutionMode);
    }
    return lists;
}
