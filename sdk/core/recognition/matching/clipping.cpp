// CQuillmarCore: recognising only what lies inside the host's rectangles.

#include <numeric>

#include "alignment/masks.h"
#include "core/cquillmarcore.h"
#include "core/recognition/barrier.h"
#include "core/recognition/chartdefinitionlog.h"
#include "core/recognition/matching/maskedscan.h"
#include "core/recognition/measurepoints.h"
#include "diagnostics/sdklog.h"
#include "imaging/utilfuncs.h"

namespace {

constexpr const char* kClippingChart = "CQuillmarCore::ClippingChart";

bool IsScanLength(uint32_t pixels) { return IsInRange<uint32_t>(1, pixels, ZR5_CIS_LINE_MAX); }

// The fraction is dropped: levels of 250, 251 and 253 give 251. The line must not be empty, which
// IsScanLength ensures for the scan's width.
uint8_t MeanLevel(std::span<const uint8_t> line) { return std::accumulate(line.begin(), line.end(), 0U) / line.size(); }

/// A white image of `size` with as much of `picture` as fits when its left-top pixel lies at `corner`.
cv::Mat PasteOnWhite(const cv::Mat& picture, const cv::Point& corner, const cv::Size& size) {
    cv::Mat image(size, CV_8UC1, kWhite);
    SDKLOG_memoryInfo("after new uint8_wq[]");
    // Cuts off what falls outside; subtracting `corner` leads back to the picture. One of 100 x 50
    // at (-10, 5) on an image of 80 x 200 fills 80 x 50 pixels from (0, 5), taken from (10, 0) of
    // the picture. Without an overlap the image stays white.
    const cv::Rect target = cv::Rect(corner, picture.size()) & cv::Rect({}, size);
    if (!target.empty()) picture(target - corner).copyTo(image(target));
    return image;
}

/// `lists` and `paper` are what an extractor made of a scan of `scanSize`.
RecogResult MakeClippingLayout(const PatchLists& lists, const ChartPaper& paper, const cv::Size& scanSize) {
    RecogResult result = DescribePatchLists(TurnUpright(lists, paper, scanSize), paper, {}, paper.paperFrameRect.lt);
    const cv::Size frame = CalcQuadSideLengths(paper.paperFrameRect);
    SDKLOG_printf("Paper frame width: %d\nPaper frame height: %d\n", frame.width, frame.height);
    DumpChartCoordinate(result.coordinate);
    return result;
}

/// Finding nothing is no failure of the detection.
ErrorCode ErrorOfDetection(AlgoResult result) {
    switch (result) {
        case AlgoResult::SUCCESS:
        case AlgoResult::AREA_NOT_FOUND:
        // The way then leads on to PublishClipping, where a layout without patches ends in
        // kErrNothingInClip.
        case AlgoResult::DETECT_NO_DATA: return kOk;
        case AlgoResult::OUT_OF_MEMORY: return kErrClippingOutOfMemory;
        default: return kErrClippingDetection;
    }
}

}  // namespace

ErrorCode CQuillmarCore::ClippingChart(const ZR5_ClipRects& rects, const uint8_t* cisPixels, uint32_t cisWidth,
                                       uint32_t cisHeight) {
    const SheetLock lock = LockSheet();
    SDKLOG_printf("%s start\n", kClippingChart);
    const ErrorCode result = RunBehindBarrier(kClippingChart, kClippingErrors, [&] {
        // Has to precede MeanLevel, which reads the first cisWidth pixels and divides by their
        // number. No more than this first line of the host's scan is read here.
        if (rects.count > AREA_MAX || cisPixels == nullptr || !IsScanLength(cisWidth) || !IsScanLength(cisHeight))
            return kErrInvalidArgument;
        return ClipAndRecognise(rects, MeanLevel({cisPixels, cisWidth}), cv::Size_(cisWidth, cisHeight));
    });
    SDKLOG_memoryInfo("after delete[] clipImage.pImage");
    SDKLOG_memoryInfo("after delete[] cisImage.pImage");
    if (result != kOk) {
        // Otherwise GetChartImageAndMeasPoint would go on delivering the clipping of an earlier
        // call.
        DeleteClippingData();
        SDKLOG_memoryInfo("after DeleteClippingData");
    }
    SDKLOG_printf("%s -> %d\n", kClippingChart, result);
    return result;
}

/// The rectangles refer to the upright picture of the paper, so a scan is made up from that.
ErrorCode CQuillmarCore::ClipAndRecognise(const ZR5_ClipRects& rects, uint8_t background, const cv::Size& scanSize) {
    const cv::Mat paperImage = ReadChartPaperImage();
    SDKLOG_memoryInfo("after GetChartPaperImage");
    if (paperImage.empty()) return kErrNoChartPaperImage;

    const std::optional<cv::Mat> clip = MakeMaskedChartImage(paperImage, ToRectPatches(rects), background);
    SDKLOG_memoryInfo("after new uint8_wq[]");
    SDKLOG_memoryInfo("after GetClipImage");
    if (!clip) return kErrClipNotMasked;

    // Laid where the paper's frame begins on the real scan, so that a patch found in the made-up
    // one keeps its place relative to the paper.
    const cv::Mat scan = PasteOnWhite(*clip, m_pPatchExtractor->GetChartPaper().paperFrameRect.lt, scanSize);
    std::optional<ChartPaper> knownPaper;
    if (m_sheetGeometry) knownPaper = m_sheetGeometry->paper;
    const MaskedScanDetection detection = DetectInMaskedScan(scan, knownPaper, m_preMeasurementType);
    // Recorded but not returned: the code that the caller gets is derived from detection.result.
    if (detection.intake != AlgoResult::SUCCESS) SetPremeasurementError(detection.intake, PREMEASURE_E_UNEXPECTED);
    if (const ErrorCode error = ErrorOfDetection(detection.result)) return error;
    // The picture kept for the host is the whole paper, without the mask; PublishClipping fills in
    // the points.
    return PublishClipping(*detection.extractor, {rects, paperImage, {}});
}

ErrorCode CQuillmarCore::PublishClipping(const PatchPosExtractor& clipped, ClippingData data) {
    UpdateChartPaper(clipped);
    const PatchLists& lists = clipped.WholePatchLists();
    const RecogResult result = MakeClippingLayout(lists, clipped.GetChartPaper(), m_pPatchExtractor->RawImageSize());
    // Tested before SetChartData, so the store keeps its chart when the rectangles hold nothing.
    if (result.layout.allPatchCount == 0) return kErrNothingInClip;
    // Must precede the measure points, because their room is checked against the stored layout.
    // `points` is resized to the same count, so it fits exactly.
    m_pBuffer->SetChartData(&result.layout, &result.coordinate);

    data.points.resize(result.layout.allPatchCount);
    SDKLOG_memoryInfo("after new ZR5_PatchMeasurePoint[]");
    const ChartPaper paper = clipped.GetChartPaper();  // written to the log again, beside the measure points
    const ErrorCode error = GetChartPaperMeasPointForClipping(data.points, lists, paper, &result.conversions);
    SDKLOG_memoryInfo("after DeleteChartPaperImage");
    // Kept only with its points complete; after an error, ClippingChart deletes the clipping of an
    // earlier call too.
    if (error == kOk) m_clipping = std::move(data);
    return error;
}
