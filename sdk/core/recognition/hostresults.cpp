// What the core tells the host about a recognised sheet: its layout, its measure points and its picture.

#include <climits>

#include "core/cquillmarcore.h"
#include "core/recognition/chartdefinitionlog.h"
#include "core/recognition/measurepoints.h"
#include "diagnostics/log.h"
#include "diagnostics/sdklog.h"
#include "platform/process.h"

namespace {

constexpr const char* kGetChartPaperImage = "CQuillmarCore::GetChartPaperImage";
constexpr double kFullScale = 1.0;

void LogLists(const char* name, const PatchLists& lists) {
    if (!Log_isOpen()) return;
    SDKLOG_printf("vecPatchList: Dump to $Log*.txt\n");
    Log_printf_("\n%s vecPatchList:\n", name);
    Log_patchList_(lists);
}

void LogImageEnd(ErrorCode result, const cv::Size& size, uint32_t byteCount) {
    SDKLOG_printf("} %s -> %d (width:%u height:%u imageSize:%u)\n", kGetChartPaperImage, result, size.width,
                  size.height, byteCount);
}

/// How many bytes of a picture the host's record is taken to hold.
uint64_t CapacityOf(const ZR5_ImageData& image) {
    // A bitCount below 8 gives 0 here, and the record then counts as holding nothing, which also
    // keeps the division from a divisor of 0.
    const uint32_t bytesPerPixel = image.bitCount / CHAR_BIT;
    return bytesPerPixel == 0 ? 0 : uint64_t{image.width} * image.height / bytesPerPixel;
}

/// `listPoints` fills `points` for the stored layout, once it is known that they have room for it.
ErrorCode DeliverMeasurePoints(const char* name, const CBuffer& buffer, std::span<ZR5_PatchMeasurePoint> points,
                               const std::function<void(const ZR5_ChartLayout&)>& listPoints) {
    const auto length = static_cast<uint32_t>(points.size());
    SDKLOG_printf("%s(length:%u) start\n", name, length);
    ZR5_ChartLayout layout{};
    buffer.GetChartData(&layout, nullptr);

    // The room is measured against the stored layout, so that has to be in the buffer first. With
    // 120 patches in it and room for 100, listPoints is not called and the host's array stays
    // untouched. A null array is refused even for a layout without patches.
    const ErrorCode result =
        points.data() == nullptr || length < layout.allPatchCount ? kErrNoRoomForMeasurePoints : kOk;
    if (result == kOk) {
        listPoints(layout);
    } else {
        platform::WriteToDebugger(Format("result = %d, pMeasurePoint = %p, length = %d, layout.allPatchCount = %d\n",
                                         result, static_cast<void*>(points.data()), length, layout.allPatchCount));
    }
    SDKLOG_printf("%s -> %d\n", name, result);
    return result;
}

/// Empty `points` ask for none.
bool HasRoomForPoints(std::span<const ZR5_PatchMeasurePoint> points, size_t count) {
    // DeliverMeasurePoints refuses a null array, so a caller that lets empty `points` pass here
    // must not go on to it.
    if (points.empty() || points.size() >= count) return true;
    SDKLOG_printf("Error: Room for %u measure points, but %u are needed.\n", static_cast<unsigned>(points.size()),
                  static_cast<unsigned>(count));
    return false;
}

PatchConverter ConvertBy(const ConversionTable* table, const CBuffer& buffer) {
    if (table != nullptr) return ::ConvertBy(*table);
    // Without a table, the conversions that StoreRecogResult put in the buffer are used. The
    // converter holds a reference to the buffer and must not outlive it.
    return [&buffer](PatchKey defined) { return buffer.FindMeasurePoint(defined); };
}

}  // namespace

RecogResult CQuillmarCore::GetValidPatchRecogResult() {
    // Taken here because the lists and the paper are read before the overload takes the lock
    // itself. The same thread therefore locks twice, which LockSheet has to allow.
    const SheetLock lock = LockSheet();
    return GetValidPatchRecogResult(ExtractorLists(), GetChartPaper());
}

RecogResult CQuillmarCore::GetValidPatchRecogResult(PatchLists lists, const ChartPaper& paper,
                                                    const AreaPlacement& placement) {
    constexpr const char* kName = "CQuillmarCore::GetValidPatchRecogResult";
    const SheetLock lock = LockSheet();
    SDKLOG_printf("%s {\n", kName);
    LogLists(kName, lists);
    // Works on its own copy of the lists and leaves the buffer alone; the caller decides whether
    // the result goes there as a whole or, as in AdoptMatching, partly to members.
    RecogResult result = DescribePatchLists(ToPaperFrame(std::move(lists)), paper, placement);
    SDKLOG_printf("%s:\n", kName);
    DumpChartCoordinate(result.coordinate);
    SDKLOG_printf("} %s\n", kName);
    return result;
}

void CQuillmarCore::StoreRecogResult(const RecogResult& result) {
    // Conversions and chart come from one result and belong together: the chart tells how many
    // measure points are to be listed, the conversions where a defined patch is found.
    m_pBuffer->SetMeasurePoints(result.conversions);
    m_pBuffer->SetChartData(&result.layout, &result.coordinate);
}

void CQuillmarCore::ResetPatchPosConvert() {
    const SheetLock lock = LockSheet();
    // The conversions live in two places: here after a match to a definition, in the buffer after
    // a recognition. The stored chart is kept.
    m_patchPosConvert.clear();
    m_pBuffer->SetMeasurePoints({});
}

ErrorCode CQuillmarCore::GetChartPaperMeasPoint(std::span<ZR5_PatchMeasurePoint> points, const PatchLists* lists,
                                                const ConversionTable* table) {
    const SheetLock lock = LockSheet();
    const auto listPoints = [&](const ZR5_ChartLayout& layout) {
        if (lists == nullptr && m_pPatchExtractor) m_pPatchExtractor->GetChartPaper();  // for the log
        ListMeasurePoints(points, layout, ToPaperFrame(lists ? *lists : ExtractorLists()), ConvertBy(table, *m_pBuffer),
                          {});
    };
    return DeliverMeasurePoints("CQuillmarCore::GetChartPaperMeasPoint", *m_pBuffer, points, listPoints);
}

ErrorCode CQuillmarCore::GetChartPaperMeasPointForClipping(std::span<ZR5_PatchMeasurePoint> points,
                                                           const PatchLists& lists, const ChartPaper& paper,
                                                           const ConversionTable* table) {
    const SheetLock lock = LockSheet();
    if (!m_pPatchExtractor) return kErrNoExtractor;
    const auto listPoints = [&](const ZR5_ChartLayout& layout) {
        // The frame's left-top corner is the origin, as in the clipping's layout; with another one
        // the points would not fit the areas.
        ListMeasurePoints(points, layout, TurnUpright(lists, paper, m_pPatchExtractor->RawImageSize()),
                          ConvertBy(table, *m_pBuffer), paper.paperFrameRect.lt);
    };
    return DeliverMeasurePoints("CQuillmarCore::GetChartPaperMeasPointForClipping", *m_pBuffer, points, listPoints);
}

uint32_t CQuillmarCore::GetChartPaperImageSize() {
    const SheetLock lock = LockSheet();
    SDKLOG_printf("%s(pImage:%p) {\n", kGetChartPaperImage, static_cast<void*>(nullptr));
    const uint32_t byteCount =
        m_pPatchExtractor ? m_pPatchExtractor->GetChartPaperImageSize(kFullScale).ByteCount() : 0;
    LogImageEnd(kOk, {}, byteCount);
    return byteCount;
}

ErrorCode CQuillmarCore::GetChartPaperImage(std::span<uint8_t> pixels, cv::Size& size) {
    const SheetLock lock = LockSheet();
    SDKLOG_printf("%s(pImage:%p) {\n", kGetChartPaperImage, static_cast<void*>(pixels.data()));
    // A missing extractor is turned into a result of its own, so that it goes the way of the other
    // failures and sets the pre-measurement error. `size` is then left as it was.
    const ChartPaperImageInfo image = m_pPatchExtractor ? m_pPatchExtractor->GetChartPaperImage(pixels, kFullScale)
                                                        : ChartPaperImageInfo{AlgoResult::CIS_IMAGE_NOT_SET};
    const ErrorCode result = image.result == AlgoResult::SUCCESS ? kOk : kErrNoChartPaperImage;
    if (result == kOk) {
        size = image.size;
        ReplaceChartPaper();
    } else {
        SetPremeasurementError(image.result, PREMEASURE_E_UNEXPECTED);
    }
    LogImageEnd(result, image.size, image.ByteCount());
    return result;
}

// Unless both have room, neither is written.
ErrorCode CQuillmarCore::GetChartImageAndMeasPoint(ZR5_ImageData& image, std::span<ZR5_PatchMeasurePoint> points) {
    const SheetLock lock = LockSheet();
    // A clipping takes precedence over the whole paper, and the number of its own points, not the
    // stored layout, decides about the room.
    if (m_clipping) {
        if (CapacityOf(image) < m_clipping->image.total()) return kErrNoRoomForChartImage;
        if (!HasRoomForPoints(points, m_clipping->points.size())) return kErrNoRoomForMeasurePoints;
        return GetClippingData(&image, nullptr, points);
    }

    const uint32_t byteCount = GetChartPaperImageSize();
    if (CapacityOf(image) < byteCount) return kErrNoRoomForChartImage;
    ZR5_ChartLayout layout{};
    m_pBuffer->GetChartData(&layout, nullptr);
    if (!HasRoomForPoints(points, layout.allPatchCount)) return kErrNoRoomForMeasurePoints;

    // A record without pixels asks for the points alone. Having no picture to leave out is still a failure.
    if (image.pImage != nullptr || byteCount == 0) {
        cv::Size size;
        // The span ends at the size of the picture, however much room the record has. With no
        // picture its length is 0, and the call is made for the sake of its error.
        if (const ErrorCode error = GetChartPaperImage({image.pImage, byteCount}, size)) return error;
        // Until now width and height stated the room, which is why they are replaced only after
        // the picture has been written.
        image.width = size.width;
        image.height = size.height;
    }
    return points.empty() ? kOk : GetChartPaperMeasPoint(points);
}
