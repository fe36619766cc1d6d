// PatchPosExtractor: from the scan as it lies to an upright sheet whose printed areas are labelled.

#include <opencv2/imgproc.hpp>
#include <vector>

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "geometry/rotation.h"
#include "imaging/utilfuncs.h"
#include "patchposextractor.h"
#include "sheet/papershade.h"

namespace {

constexpr const char* kPreProcess = "PatchPosExtractor::PreProcess";

void RotateChartImage(ChartImageBase& chart, double angle, const cv::Point& centre) {
    RotateImage({&chart.image, kBlack}, angle, centre, cv::INTER_CUBIC);
    if (chart.quad != Quad{}) chart.quad = RotateQuad(chart.quad, angle, centre);
    RotatePatchList(chart.patchList, angle, centre);
}

}  // namespace

/// The times at which the steps of the pre-processing were done.
class PatchPosExtractor::Laps {
public:
    Laps() { Take(); }

    void Take() { seconds_.push_back(stopwatch_.Seconds()); }

    /// Also marks the timing table.
    void Take(const char* event) {
        Take();
        Log_timeCsv_(kPreProcess, event);
    }

    void Print() const {
        for (unsigned i = 0; i < seconds_.size(); ++i) {
            Log_printf_("  elapsed[%u] %G(s)", i, seconds_[i]);
            if (i > 0) Log_printf_(" delta=%G(s)", seconds_[i] - seconds_[i - 1]);
            Log_puts_("\n");
        }
    }

private:
    Stopwatch stopwatch_;
    std::vector<double> seconds_;
};

AlgoResult PatchPosExtractor::PreProcess(SegmentationMode mode) {
    Log_timeCsv_(kPreProcess, "start");
    Log_printf_("%s(QRDetectMode:%d ProcessingMode:0x%X UseChartDefData:%d) {\n", kPreProcess, static_cast<int>(mode),
                mode_, useChartDefData_);
    Laps laps;
    const bool isWritingRawImage = StartRawImageWrite();  // meanwhile, and waited for before the call returns
    const AlgoResult result = barrier_.Run(kPreProcess, [&] {
        if (preProcessed_) return AlgoResult::SUCCESS;
        const AlgoResult turned = SegmentAndTurnUpright(mode, laps);
        // The segmentation has binarised the whole image, and the QR search needs its greys in any case.
        if (turned != AlgoResult::SUCCESS && mode == SegmentationMode::QrCode) ResetWholeImage(mode);
        return turned;
    });
    if (isWritingRawImage) SaveAndReleaseRawImage();

    laps.Take();
    laps.Print();
    Log_printf_("} %s -> %s\n", kPreProcess, GetAlgoResultName(result));
    Log_timeCsv_(kPreProcess, "end");
    return result;
}

AlgoResult PatchPosExtractor::SegmentAndTurnUpright(SegmentationMode mode, Laps& laps) {
    // An earlier run, in QR mode, has rebuilt the whole image with the paper's surroundings in it, whatever the angle.
    if (wholeImageShowsSurroundings_) {
        SetWholeImage(useChartDefData_ ? workImage_ : EliminateShading(), cisWholeImage_.edited);
        wholeImageShowsSurroundings_ = false;
    }

    // Cutting spikes trims a chart to its box, but it breaks the merged modules of a QR code apart.
    const bool noiseReduction =
        (mode_ & kModeNoiseReduction) != 0 && !useChartDefData_ && mode != SegmentationMode::QrCode;
    const ImageSegmentation::Options options = {mode, noiseReduction, isPaperTopSeenAcross_};
    AlgoResult result = ImageSegmentation(cisWholeImage_, labelingImage_, options).DoImageSegmentation(chartPaper_);
    laps.Take("ImageSegmentation done");
    if (result != AlgoResult::SUCCESS) return FallBackToUnturnedPaper(result);

    const ChartPaper paperAsScanned = chartPaper_;
    TurnPaperUpright();
    result = TurnLabelsUpright(mode, laps);
    if (result != AlgoResult::SUCCESS) return result;

    CalcWholeCisTransforms();
    DeletePaperShadeArea(chartPaper_.paperRect, labelingImage_);
    laps.Take("DeletePaperShadeArea done");
    if (mode == SegmentationMode::QrCode) chartPaper_ = paperAsScanned;

    ResetWholeImage(mode);
    laps.Take("ResetWholeImage done");
    preProcessed_ = mode == SegmentationMode::Normal;
    return AlgoResult::SUCCESS;
}

/// The caller may still place patches of its own on the sheet, and needs the transforms for that.
AlgoResult PatchPosExtractor::FallBackToUnturnedPaper(AlgoResult failure) {
    const SourceLocation here;
    Log_printf_("%s %d:\n", here.file, here.line);
    Log_flush_();
    Log_puts_("Image segmentation failed.  Fallback...\n");
    Log_assert_(chartPaper_.angle == 0, "chartPaper_.rotationAngle == 0");
    Log_assert_(chartPaper_.rotationCentre.x == 0, "chartPaper_.rotationCenter.x == 0");
    Log_assert_(chartPaper_.rotationCentre.y == 0, "chartPaper_.rotationCenter.y == 0");
    CalcWholeCisTransforms();
    return failure;
}

void PatchPosExtractor::TurnPaperUpright() {
    if (chartPaper_.angle != 0) {
        const cv::Point margins(cisWholeImage_.horizontalMargin, cisWholeImage_.verticalMargin);
        chartPaper_.paperRect =
            RotateQuad(chartPaper_.paperRect, chartPaper_.angle, chartPaper_.rotationCentre - margins);
    }
    chartPaper_.paperFrameRect = Quad::Of(chartPaper_.paperRect.BoundingBox());
}

AlgoResult PatchPosExtractor::TurnLabelsUpright(SegmentationMode mode, Laps& laps) {
    if (chartPaper_.angle == 0) return AlgoResult::SUCCESS;
    labelingImage_.RotateImageAroundCenter(chartPaper_.angle, chartPaper_.rotationCentre);
    laps.Take("RotateLabelingImage done");
    const AlgoResult result = labelingImage_.CreateAreaList();
    if (result == AlgoResult::SUCCESS) labelingImage_.SaveColoredImage(LabelingImageName(mode, "Upright"));
    return result;
}

/// Builds the whole image afresh from the working image, turned upright. The QR search turns only its candidates.
void PatchPosExtractor::ResetWholeImage(SegmentationMode mode) {
    constexpr const char* kName = "PatchPosExtractor::ResetWholeImage";
    Log_printf_("%s start\n", kName);
    Log_memoryInfo_();
    SetWholeImage(workImage_, cisWholeImage_.edited);
    wholeImageShowsSurroundings_ = true;
    const double angle = cisWholeImage_.rotationAngle;
    const cv::Point centre = cisWholeImage_.rotationCentre;
    if (angle != 0 && mode == SegmentationMode::Normal) RotateChartImage(cisWholeImage_, angle, centre);
    Log_memoryInfo_();
    Log_printf_("%s end\n", kName);
    Log_printf_("  rotAngle:%G rotCenter:(%d %d)\n", angle, centre.x, centre.y);
}

AreaLabeling& PatchPosExtractor::GetAreaLabeling() {
    CV_Assert(labelingImage_.LabelingImage().data != nullptr);
    return labelingImage_;
}
