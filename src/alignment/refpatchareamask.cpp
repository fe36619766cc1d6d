/*
 * Runs the alignment of a reference with the scan and turns what the searches found into one
 * matrix. Exec compares the paper sizes, makes the edge image of the scan, searches roughly and
 * then refines by the type of the reference. Each stage leaves its findings in the correct...
 * members, and CalcTransMatrix composes them anew on each call, so its result during a run
 * reflects the stages finished so far. The transforms of patches and areas and the masked scan all
 * rest on that matrix and are meaningful only after Exec has succeeded.
 */
#include "alignment/refpatchareamask.h"

#include <algorithm>
#include <future>
#include <opencv2/imgproc.hpp>

#include "alignment/edgeagreement.h"
#include "alignment/homographyalignment.h"
#include "alignment/masks.h"
#include "alignment/resizeimage.h"
#include "chart/isis/isisbarmask.h"
#include "diagnostics/exceptionhandler.h"
#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "imaging/edgefilter.h"
#include "imaging/largeimage.h"
#include "imaging/utilfuncs.h"

namespace {

constexpr const char* kExec = "RefPatchAreaMask::Exec";

void LogRotation(const char* name, const RotationParam& rotation) {
    Log_printf_("%s[rotAngle:%G rotCenter:(%d %d)]\n", name, rotation.rotAngle, rotation.rotCenter.x,
                rotation.rotCenter.y);
}

}  // namespace

AlgoResult SubstituteMismatchForException(AlgoResult result) {
    if (result != AlgoResult::EXCEPTION) return result;
    Log_printf_("Substitute: %s -> %s\n", GetAlgoResultName(result), GetAlgoResultName(AlgoResult::TM_MISMATCH));
    return AlgoResult::TM_MISMATCH;
}

AlgoResult RefPatchAreaMask::Exec(const cv::Mat& cisImage, const ChartPaper& cisPaperRect,
                                  const ReferenceData& reference) {
    Log_timeCsv_(kExec, "start");
    Log_checkpoint_();
    Log_printf_("%s(templateChartType:%d bDirectionCheck:%s) {\n", kExec, static_cast<int>(reference.chartType_), "F");
    const Stopwatch stopwatch;
    // This check comes before the members are reset, so an empty edge image leaves the findings of
    // an earlier run in place.
    if (reference.edgeImage_.empty()) {
        Log_assertionFailed_("false");
        return AlgoResult::INVALID_PARAMETER;
    }

    *this = {};
    // Assigning a cv::Mat copies only its header, so the pixels stay shared with the reference.
    // Stages that need another picture assign a new one to the member and leave these pixels
    // alone.
    refChartImage_ = reference.edgeImage_;
    templateChartType_ = reference.chartType_;
    cisImageOrg_ = cisImage;
    vecRectPatch_ = reference.vecRectPatch_;
    Log_timeCsv_(kExec, "CloneImages done");

    cisPaperRect_ = cisPaperRect;
    refPaperRect_ = reference.paperRect_;
    minPatchSize_ = GetMinPatchSize(reference.vecPatchLists_);
    // Needs both papers, and must run before MakeCisEdgeImage, which reads the status to decide
    // whether the paper's outline is removed.
    SetStatusOfChartPaperExtraction();
    if (!SetRefChartImage(reference.grayImage_)) {
        Log_puts_("Error: SetRefChartImage(refChartImage) -> F\n");
        return AlgoResult::FAILURE;
    }
    Log_timeCsv_(kExec, "RefChartImageProcess done");

    MakeCisEdgeImage();
    const std::optional<Quad> roughRect = DoRoughAlignmentRefToCISByTemplateMatching();
    Log_timeCsv_(kExec, "DoRoughAlignmentRefToCISByTemplateMatching done");
    if (!roughRect) return AlgoResult::TM_MISMATCH;

    const AlgoResult result =
        templateChartType_ == TemplateChartType::Grey ? RefineGreyReference(*roughRect) : RefineColourReference();
    if (result == AlgoResult::FAILURE) return result;

    Log_printf_("} %s -> %s (elapsed: %G(s))\n", kExec, GetAlgoResultName(result), stopwatch.Seconds());
    Log_checkpoint_();
    Log_timeCsv_(kExec, "end");
    return result;
}

void RefPatchAreaMask::SetStatusOfChartPaperExtraction() {
    constexpr double kWidthTolerance = kPixelsPerMm;
    constexpr double kHeightToleranceRatio = 0.03;  // the feed may stretch the sheet that much
    const ResultScope scope("RefPatchAreaMask::SetStatusOfChartPaperExtraction");
    Log_puts_("\ncisPaperRect_(upright):\n");
    cisPaperRect_.Print(ImageFrame::Upright);
    Log_puts_("\nrefPaperRect_(upright):\n");
    refPaperRect_.Print(ImageFrame::Upright);

    // The differences are signed, hence the absolute values below. For a reference 3000 pixels
    // high the height may differ by 90 pixels either way, while the width may differ by one
    // millimetre at any size.
    const cv::Size2d excess = CalcQuadSideLengths(cisPaperRect_.paperRect) - RefPaperSize();
    const double heightTolerance = RefPaperSize().height * kHeightToleranceRatio;
    Log_printf_("dW:%G dH:%G\n", excess.width, excess.height);
    Log_printf_("thres_col:%G thres_row:%G\n", kWidthTolerance, heightTolerance);

    const bool widthFits = std::abs(excess.width) <= kWidthTolerance;
    const bool heightFits = std::abs(excess.height) <= heightTolerance;
    if (widthFits && heightFits && CisPaperCorner().x >= 0 && CisPaperCorner().y >= 0) {
        nChartExtractedStatus_ = EXT_PAPER_SUCCESS;
    } else {
        // A paper whose two sides fit but whose corner has a negative coordinate also ends here,
        // as EXT_PAPER_PARTIAL. EXT_PAPER_FAILURE means that neither side fits.
        nChartExtractedStatus_ = widthFits || heightFits ? EXT_PAPER_PARTIAL : EXT_PAPER_FAILURE;
    }
    Log_printf_("%s -> nChartExtractedStatus_:%d\n", scope.Name(), nChartExtractedStatus_);
}

/// The image must cover its paper.
bool RefPatchAreaMask::SetRefChartImage(const cv::Mat& greyReference) const {
    const ResultScope scope("RefPatchAreaMask::SetRefChartImage");
    if (greyReference.empty()) return scope.ReturnOk(false);
    const cv::Size paper = RefPaperSize();
    Log_printf_("refPaperSize:(%d %d) refImageSize:(%d %d)\n", paper.width, paper.height, greyReference.cols,
                greyReference.rows);
    return scope.ReturnOk(Log_assert_(IsRectInImage({{}, paper}, greyReference), "false"));
}

void RefPatchAreaMask::MakeCisEdgeImage() {
    // The search for bars keeps only one core busy, so the two run side by side.
    std::future<cv::Mat> edges = std::async(std::launch::async, [this] {
        cv::Mat smoothed = CloneLargeImage(cisImageOrg_);
        return MakeEdgeImg(smoothed);
    });
    const cv::Mat barMask = MakeIsisBarMask(cisImageOrg_);
    Log_timeCsv_(kExec, "MakeIsisBarMask done");
    // Waits for the task, and rethrows here whatever it threw. The bars can be cleaned only now,
    // when both the edges and the mask exist.
    cisImage_ = edges.get();
    Log_timeCsv_(kExec, "MakeEdgeImgOfCIS done");
    CleanBar(cisImage_, barMask);
    Log_timeCsv_(kExec, "CleanBar done");
    // With neither side of the paper agreeing with the reference, its outline is left in the
    // edges. One fitting side is enough to have it removed.
    if (nChartExtractedStatus_ == EXT_PAPER_FAILURE) return;
    DeletePaperRectOnEdgeImg(cisImage_, cisPaperRect_.paperRect);
    Log_timeCsv_(kExec, "DeletePaperRectOnEdgeImg done");
}

AlgoResult RefPatchAreaMask::RefineGreyReference(const Quad& roughRect) {
    Log_assertionFailed_("false");
    const cv::Mat unstretched = refChartImage_;
    // The search gets a template that already has the vertical scale of the rough search. The
    // member is only pointed at another picture, so `unstretched` keeps the original.
    refChartImage_ = ResizeImage(unstretched, correctScaleY_, ResizeDirection::Rows);
    const AlgoResult result = DoAlignmentRefToCisByTemplateMatching(roughRect);
    Log_printf_("DoAlignmentRefToCisByTemplateMatching -> %s\n", GetAlgoResultName(result));
    // Must come before FollowMisprintedChart: CalcTransMatrix applies correctScaleY_ itself, so
    // with the stretched picture the vertical scale would count twice.
    refChartImage_ = unstretched;
    if (result == AlgoResult::SUCCESS) FollowMisprintedChart();
    return result;
}

/// The searches can resize a grey reference by only 0.6 %, so they leave the patches of a chart printed at another size
/// millimetres off, unnoticed by the size check. Their result stands unless a homography fits clearly better.
void RefPatchAreaMask::FollowMisprintedChart() {
    constexpr double kAgreementMin = 0.5;  // even another chart can be bent to agree a little
    constexpr double kGainMin = 1.1;
    // correctHomography_ is still the identity here, so this is the result of the searches alone.
    const cv::Matx33d searched = CalcTransMatrix();
    // Rated before the homography is tried, so that IsMatchByChance has a value to judge even when
    // none is found.
    edgeAgreement_ = CalcEdgeAgreement(refChartImage_, cisImage_, vecRectPatch_, searched);
    const auto homography = HomographyAlignment(refChartImage_, cisImage_, vecRectPatch_, searched);
    if (!homography) return;

    const double agreement = CalcEdgeAgreement(refChartImage_, cisImage_, vecRectPatch_, *homography * searched);
    Log_printf_("Edge agreement: %G, with a homography: %G\n", edgeAgreement_, agreement);
    // The larger limit decides. An agreement of 0.4 demands at least 0.5 from the homography,
    // since 1.1 times 0.4 is only 0.44; an agreement of 0.6 demands 0.66.
    if (agreement < std::max(kAgreementMin, kGainMin * edgeAgreement_)) return;
    // The homography works on positions that `searched` has already brought to CIS pixels, so
    // CalcTransMatrix multiplies it on from the left.
    correctHomography_ = *homography;
    edgeAgreement_ = agreement;
}

bool RefPatchAreaMask::IsMatchByChance() const {
    constexpr double kAgreementMin = 0.3;  // a true match reaches more than half, another chart about a fifth
    return edgeAgreement_ < kAgreementMin;
}

AlgoResult RefPatchAreaMask::RefineColourReference() {
    Log_timeCsv_(kExec, "Homography start");
    // The rough result is the starting point of the homography. Unlike for a grey reference, there
    // is no fallback to it: without a homography the chart counts as not found, and an exception
    // ends the same way.
    const AlgoResult result = CatchExceptions(kExec, [&] {
        const auto homography = HomographyAlignment(refChartImage_, cisImage_, vecRectPatch_, CalcTransMatrix());
        if (!homography) return AlgoResult::TM_MISMATCH;
        correctHomography_ = *homography;
        return AlgoResult::SUCCESS;
    });
    Log_timeCsv_(kExec, "Homography end");
    return SubstituteMismatchForException(result);
}

cv::Matx33d RefPatchAreaMask::CalcTransMatrix() const {
    LogCorrections();
    const cv::Matx33d stretch = MakeScaleMatrix3x3(1, correctScaleY_);
    const cv::Matx33d turn = MakeRotationMatrix3x3(correctChartRot_) * MakeScaleMatrix3x3(correctScale_, correctScale_);

    // The searches stretch the template and then turn it, whereas the feed stretches a sheet that is already turned.
    // So the chart takes its shape from the feed's order, and its place from where the search matched its middle.
    const cv::Point2d drift(ResizeDrift(correctScale_), ResizeDrift(correctScale_) + ResizeDrift(correctScaleY_));
    // Read from right to left: stretch, turn, then shift. The drift in y has two parts because
    // both scales resize the rows, while only correctScale_ resizes the columns.
    const cv::Matx33d asMatched = MakeTranslationMatrix3x3(cv::Point2d(correctChartShift_) + drift) * turn * stretch;
    // The order matters only for a turned chart. Take a point 1000 pixels beside the middle, a
    // turn of 1 degree and a correctScaleY_ of 1.02: turning first gives a vertical offset of
    // about 17.80 pixels, stretching first gives 17.45.
    const cv::Matx33d asFed = stretch * turn;
    const cv::Point middle = CentreOfAreas(vecRectPatch_);
    // Moves the middle of the areas to where the search put it, so the difference between the two
    // orders is spread evenly around it and grows towards the edges of the chart.
    const cv::Point2d shift = TransformPoint2dByMatrix(middle, asMatched) - TransformPoint2dByMatrix(middle, asFed);
    return correctHomography_ * MakeTranslationMatrix3x3(shift) * asFed;
}

void RefPatchAreaMask::LogCorrections() const {
    constexpr const char* kName = "RefPatchAreaMask::CalcTransMatrix";
    Log_printf_("%s(type:%d) {\n", kName, 3);
    LogRotation("correctInitRot_", {});
    LogRotation("correctDirection_", {});
    Log_printf_("correctDirectionOffset_:(%d %d)\n", 0, 0);
    LogRotation("correctChartRot_", correctChartRot_);
    Log_printf_("correctChartShift_:(%d %d)\n", correctChartShift_.x, correctChartShift_.y);
    Log_printf_("correctScale_:%G correctScaleY_:%G\n", correctScale_, correctScaleY_);
    Log_printf_("} %s\n", kName);
}

std::vector<RectPatch> RefPatchAreaMask::TransformVecRect(std::vector<RectPatch> rects) const {
    const cv::Matx33d toCis = CalcTransMatrix();
    for (RectPatch& rect : rects) rect = TransformRectPatch(rect, toCis);
    return rects;
}

// Changes the lists in place, so they must still be in reference pixels; a second call would
// transform them again.
void RefPatchAreaMask::TransformPatchLists(PatchLists& lists) const {
    const cv::Matx33d toCis = CalcTransMatrix();
    for (VQ::PatchList& list : lists) TransformPatchList(list, toCis);
}

std::optional<cv::Mat> RefPatchAreaMask::GetMaskedCisImage() const {
    constexpr const char* kName = "RefPatchAreaMask::GetMaskedCisImage";
    constexpr uint8_t kPaperLevel = 220;
    Log_printf_("%s {\n", kName);
    // No flag records an alignment; a matrix that is exactly the identity stands for none.
    if (CalcTransMatrix() == cv::Matx33d::eye()) {
        Log_printf_("} %s -> F\n", kName);
        return std::nullopt;
    }

    cv::Mat areaMask = MakeQuadMask(TransformVecRect(vecRectPatch_), cisImageOrg_.size());
    // An empty kernel means 3 x 3 in OpenCV, so each area grows by one pixel on every side.
    cv::dilate(areaMask, areaMask, cv::Mat());
    cv::Mat masked = FillOutsideMaskWithNoise(cisImageOrg_, areaMask, kPaperLevel);

    // The reference's paper, taken from (0, 0), is carried over by the same matrix as the areas,
    // so the white border follows the aligned chart and not the paper found in the scan.
    const RectPatch paper = Quad::Of(Bounds::Of({{}, RefPaperSize()}));
    cv::Mat offPaper = MakeQuadMask(TransformVecRect({paper}), masked.size());
    cv::bitwise_not(offPaper, offPaper);
    // Comes last, so white also replaces the noise, and any part of an area, that lies off the
    // paper.
    masked.setTo(kWhite, offPaper);
    Log_printf_("} %s -> T\n", kName);
    return masked;
}
