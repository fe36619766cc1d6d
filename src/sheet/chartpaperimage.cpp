// PatchPosExtractor: the picture of the paper alone, for the host.

#include <opencv2/imgproc.hpp>

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "geometry/rounding.h"
#include "patchposextractor.h"

namespace {

AlgoResult ScaleInto(std::span<uint8_t> buffer, const cv::Mat& source, const cv::Size& size) {
    // A scale can be valid and still round one side to zero, which leaves nothing to resize to.
    if (size.empty()) return AlgoResult::INVALID_PARAMETER;
    if (std::ssize(buffer) < size.area()) return AlgoResult::BUFFER_TOO_SMALL;
    // The Mat is only a header over the caller's memory, one byte per pixel and no gap between
    // rows. So resize writes straight into the buffer, and `size.area()` bytes are enough.
    cv::resize(source, cv::Mat(size, CV_8UC1, buffer.data()), size, 0, 0, cv::INTER_LINEAR);
    return AlgoResult::SUCCESS;
}

}  // namespace

ChartPaperImageInfo PatchPosExtractor::GetChartPaperImageSize(double scale) {
    const ResultScope scope("PatchPosExtractor::GetChartPaperImageSize", "(scale:%G)", scale);
    const ChartPaperImageInfo info = MeasureChartPaperImage(scale);
    Log_printf_("width:%u height:%u #Bytes:%u BBox", info.size.width, info.size.height, info.ByteCount());
    PrintRect(info.box, "");
    Log_memoryInfo_();
    scope.Return(info.result);
    return info;
}

ChartPaperImageInfo PatchPosExtractor::MeasureChartPaperImage(double scale) {
    // Only reduction is allowed; a NaN fails both comparisons and is rejected as well.
    const bool isScaleValid = scale > 0 && scale <= 1;
    if (!isScaleValid) return {AlgoResult::INVALID_PARAMETER};
    // This must come before the paper frame and `transforms_` are read below, and its failure is
    // passed on with an empty size and box.
    if (const AlgoResult result = PreProcess(); result != AlgoResult::SUCCESS) return {result};

    const Bounds paper = TransformQuad(GetChartPaperOnCis().paperFrameRect, transforms_->m2).BoundingBox();
    PrintRect(paper, "ChartPaperBBox");
    // The box later selects a region of the image, and OpenCV rejects a region that reaches beyond
    // it, so the part of the paper outside is cut off.
    const Bounds box = paper.ClippedTo(Bounds::Of({{}, cisWholeImage_.image.size()}));
    if (box.IsEmpty()) return {AlgoResult::CIS_IMAGE_NOT_SET};
    PrintRect(box, "ChartPaperBBox");

    // A box 1001 pixels wide at scale 0.25 gives 250.25, so 250 pixels.
    const cv::Size size(RoundHalfAwayToInt(box.Width() * scale), RoundHalfAwayToInt(box.Height() * scale));
    return {AlgoResult::SUCCESS, size, box};
}

ChartPaperImageInfo PatchPosExtractor::GetChartPaperImage(std::span<uint8_t> buffer, double scale) {
    constexpr const char* kName = "PatchPosExtractor::GetChartPaperImage";
    Log_timeCsv_(kName, "start");
    Log_printf_("%s(BufSize:%zu scale:%G) start\n", kName, buffer.size(), scale);

    // A null buffer keeps this result, and nothing is measured.
    ChartPaperImageInfo info{AlgoResult::INVALID_PARAMETER};
    if (buffer.data() != nullptr) info = GetChartPaperImageSize(scale);
    // Only the result changes when the copy fails. A caller whose buffer is too small still gets
    // the size and box, and can read from them how much it needs.
    if (info.result == AlgoResult::SUCCESS)
        info.result = ScaleInto(buffer, cisWholeImage_.image(info.box.Rect()), info.size);

    Log_printf_("%s(bufSize:%zu scale:%G) -> %s (width:%u height:%u #Bytes:%u)\n", kName, buffer.size(), scale,
                GetAlgoResultName(info.result), info.size.width, info.size.height, info.ByteCount());
    Log_timeCsv_(kName, "end");
    return info;
}
