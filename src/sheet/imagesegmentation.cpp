#include "sheet/imagesegmentation.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/morphologicalfilter.h"
#include "imaging/paperwhitebinarization.h"
#include "imaging/spikenoise.h"
#include "imaging/utilfuncs.h"

namespace {

// The scales at which areas are labelled.
constexpr double kLabelingScale = 0.5;
constexpr double kRoughLabelingScale = 0.4;

constexpr double kMaxAngleFromPaperTop = 2.0;  // degrees

double CalcPaperTopAngle(const Quad& paper) {
    const cv::Point edge = paper.rt - paper.lt;
    const double angle = ToDegrees(std::atan2(edge.y, edge.x));
    Log_printf_("PaperTopAngle: %G(degree)\n", angle);
    return angle;
}

/// Charts are printed square to the paper, so an area at another angle is something else. A top edge seen along only a
/// stretch of the paper, such as a caption's, may be turned by more than the area, whose angle then holds.
bool IsPlausible(double angle, double paperTopAngle, bool isPaperTopSeenAcross) {
    if (std::abs(angle) > gl_nAnglePaper) {
        Log_printf_("Error: Angle(%G) too large (> %d(degree))\n", angle, gl_nAnglePaper);
        return false;
    }
    if (isPaperTopSeenAcross && std::abs(angle - paperTopAngle) > kMaxAngleFromPaperTop) {
        Log_printf_("Error: | Angle(%G) - PaperTopAngle(%G) | > %G(degree))\n", angle, paperTopAngle,
                    kMaxAngleFromPaperTop);
        return false;
    }
    return true;
}

/// A single patch's edges are too short for its smallest rectangle to show a turn of less than about half a degree:
/// it comes out upright. The paper's edge is far longer.
bool YieldsToPaperEdge(const cv::RotatedRect& box, const Quad& paper) {
    constexpr int kPatchSizeMax = std::max(gl_nPatchWidthMax, gl_nPatchHeightMax);
    const bool hasPaperEdge = paper.lt != paper.rt;
    if (!hasPaperEdge || std::max(box.size.width, box.size.height) > kPatchSizeMax) return false;
    Log_printf_("Error: Area(%Gx%G) no larger than a patch (%d)\n", box.size.width, box.size.height, kPatchSizeMax);
    return true;
}

}  // namespace

std::string LabelingImageName(SegmentationMode mode, const char* stage) {
    return (mode == SegmentationMode::QrCode ? "Labeling(QR)-" : "Labeling-") + std::string(stage);
}

AlgoResult ImageSegmentation::DoImageSegmentation(ChartPaper& paper) {
    constexpr const char* kName = "ImageSegmentation::DoImageSegmentation";
    const Stopwatch stopwatch;
    Log_printf_("%s(QRmode:%d) {\n", kName, static_cast<int>(options_.mode));

    AlgoResult result = Binarization();
    if (result == AlgoResult::SUCCESS) result = Morphology();
    if (result == AlgoResult::SUCCESS) result = Labeling();
    if (result == AlgoResult::SUCCESS) MeasureRotation(paper);

    Log_printf_("} %s -> %s (elapsed: %G(s))\n", kName, GetAlgoResultName(result), stopwatch.Seconds());
    return result;
}

AlgoResult ImageSegmentation::Binarization() {
    const ResultScope scope("ImageSegmentation::Binarization");
    const bool isQrMode = options_.mode == SegmentationMode::QrCode;
    const PaperWhiteBinarization binarizer({.clearBrightBins = sheet_.edited && !isQrMode});
    return scope.Return(
        binarizer.Exec(sheet_.image, kWhite, isQrMode ? ThresholdRule::QrCode : ThresholdRule::General));
}

/// Drops what is shorter than 4 mm both ways, such as text, and closes the gaps between patches up to 2 mm, the widest
/// that a chart's gaps may be; a narrower closing parts a chart at its wider gaps. Between the blurred edges of its
/// patches such a gap shows 20 pixels of paper or less; isolated patches, 2.5 mm apart or more, stay apart. The search
/// for a code keeps its closing of 0.75 mm a side.
AlgoResult ImageSegmentation::Morphology() {
    constexpr int kChartClosingSteps = MmToPixels(0.85);  // each grows the ink by a pixel on either side
    const ResultScope scope("ImageSegmentation::Morphology");
    const bool isQrMode = options_.mode == SegmentationMode::QrCode;
    const int closingSteps = isQrMode ? gl_nSegMorphSize3 : kChartClosingSteps;
    MorphologicalFilter::ExecDirectionXY(sheet_.image,
                                         {gl_nSegMorphSize1, gl_nSegMorphSize1 + closingSteps, closingSteps});
    return scope.Return(AlgoResult::SUCCESS);
}

AlgoResult ImageSegmentation::Labeling() {
    const ResultScope scope("ImageSegmentation::Labeling");
    const bool isRough = options_.noiseReduction;
    const AlgoResult result = labeling_.Exec(sheet_.image, isRough ? kRoughLabelingScale : kLabelingScale);
    if (result != AlgoResult::SUCCESS) return scope.Return(result);

    labeling_.SaveColoredImage(LabelingImageName(options_.mode, isRough ? "BeforeNR" : "Normal"));
    KeepMaxArea();
    return scope.Return(isRough ? RelabelingAfterDeletingSpikeNoise(labeling_, sheet_.image, kLabelingScale) : result);
}

void ImageSegmentation::KeepMaxArea() {
    const Stopwatch stopwatch;
    maxArea_ = labeling_.AreaList().front();
    maxMask_ = labeling_.GetMaxAreaMask();
    Log_printf_("  GetMaxArea: %G(s)\n", stopwatch.Seconds());
}

void ImageSegmentation::MeasureRotation(ChartPaper& paper) {
    const double paperTopAngle = CalcPaperTopAngle(paper.paperRect);
    const cv::Point farCorner(sheet_.image.cols, sheet_.image.rows);
    const std::optional<AreaRotation> measured = MeasureMaxArea(farCorner);

    const bool isTrusted = measured && IsPlausible(measured->angle, paperTopAngle, options_.isPaperTopSeenAcross) &&
                           !YieldsToPaperEdge(measured->box, paper.paperRect);
    if (!isTrusted) Log_printf_("Angle detection failed: Fallback to PaperTopAngle(%G)\n", paperTopAngle);
    paper.angle = sheet_.rotationAngle = isTrusted ? measured->angle : paperTopAngle;
    paper.rotationCentre = sheet_.rotationCentre = measured ? measured->centre : farCorner;
    Log_printf_("rotAngle:%+G(degree) rotCenter:(%d %d)\n", paper.angle, paper.rotationCentre.x,
                paper.rotationCentre.y);
}

std::optional<AreaRotation> ImageSegmentation::MeasureMaxArea(const cv::Point& defaultCentre) {
    const Stopwatch stopwatch;
    Log_printf_("%s(rotImage:%dx%d angle:%G(deg) center:(%d %d)) start\n", "DetectRotAngle", sheet_.image.cols,
                sheet_.image.rows, 0.0, defaultCentre.x, defaultCentre.y);
    const std::optional<AreaRotation> rotation = DetectRotAngle(maxArea_, std::move(maxMask_));
    Log_printf_("  DetectRotAngle -> %s Angle:%G(degree) (elapsed: %G(s))\n",
                GetAlgoResultName(rotation ? AlgoResult::SUCCESS : AlgoResult::DETECT_ANGLE_FAILED),
                rotation ? rotation->angle : 0, stopwatch.Seconds());
    if (rotation) labeling_.SaveColoredImage(LabelingImageName(options_.mode, "AfterNR"), rotation->box);
    return rotation;
}
