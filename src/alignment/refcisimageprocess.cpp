/*
 * Matches a reference chart with the current scan and reports how far the match can be relied on.
 * Initialize adopts the scan and the patch geometry, one of the image setters then supplies the
 * reference picture, and Execution cleans the scan, finds the paper, aligns and checks. The checks
 * do not stop the run but collect flags in confidenceFlags_, which Execution finally turns into
 * one result. The getters use the transform that imageProcessor_ holds afterwards. Exceptions are
 * caught at the entry points and turned into result codes.
 */
#include "alignment/refcisimageprocess.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "alignment/alignmentchecks.h"
#include "alignment/masks.h"
#include "diagnostics/exceptionhandler.h"
#include "diagnostics/log.h"
#include "diagnostics/logscope.h"
#include "imaging/cisimage.h"
#include "imaging/debugimage.h"
#include "imaging/drawing.h"
#include "imaging/edgefilter.h"
#include "imaging/opencvbridge.h"
#include "imaging/paperareaextraction.h"
#include "imaging/parallelblocks.h"
#include "imaging/patchoverlay.h"
#include "imaging/utilfuncs.h"

namespace {

constexpr const char* kInitialize = "RefCisImageProcess::Initialize";
constexpr const char* kExecution = "RefCisImageProcess::Execution";

constexpr int kHalfTurn = 180;  // degrees

/// An exception barrier for an operation that only succeeds or fails.
template <typename Operation>
bool Succeeds(const char* name, const Operation& operation) {
    // Whatever is not SUCCESS in the end, an exception included, becomes false.
    const auto run = [&] { return operation() ? AlgoResult::SUCCESS : AlgoResult::FAILURE; };
    return CatchExceptions(name, run) == AlgoResult::SUCCESS;
}

/// The frame of both image setters. `take` gets a view of the caller's pixels, which it only reads.
template <typename Take>
bool TakeImage(const char* name, const uint8_t* buffer, uint32_t width, uint32_t height, int type, const Take& take) {
    const ResultScope scope(name, "(width:%u height:%u)", width, height);
    return scope.ReturnOk(Succeeds(name, [&] {
        // No row step is given, so the rows of the buffer have to follow each other without
        // padding. The view does not own the pixels, so `take` has to copy what it wants to keep.
        return take(cv::Mat(static_cast<int>(height), static_cast<int>(width), type, const_cast<uint8_t*>(buffer)));
    }));
}

/// MakeEdgeImg keeps only edges as soft as those of a scan, and would find none in a drawn picture. The picture itself
/// stays as it is, because the densities of its patches are compared with the scan.
cv::Mat MakeReferenceEdges(const cv::Mat& grey) {
    constexpr int kBlurSize = 3;
    cv::Mat softened;
    cv::blur(grey, softened, {kBlurSize, kBlurSize});
    return MakeEdgeImg(softened);
}

/// Evens out each pixel that stands out from both of its neighbours in the row.
void RemoveSpikes(uint8_t* row, int width) {
    constexpr int kStepMax = 7;  // grey levels
    // Neighbours are read from a copy, because a pixel that was just evened out would otherwise
    // influence the test of the next one.
    const std::vector<uint8_t> original(row, row + width);
    // The first and the last pixel lack a neighbour and stay as they are, as does a whole row of
    // fewer than three.
    for (int x = 1; x < width - 1; ++x) {
        const int left = original[x - 1];
        const int level = original[x];
        const int right = original[x + 1];
        // Positive only for a peak above both neighbours or a dip below both. 100, 120, 104 stands
        // out by 16 and becomes 324 / 3 = 108; the slope 100, 110, 120 gives -10 and stays. A
        // difference of exactly 7 stays too.
        const bool isSpike = std::max(level - std::max(left, right), std::min(left, right) - level) > kStepMax;
        row[x] = static_cast<uint8_t>(isSpike ? (left + level + right) / 3 : level);
    }
}

// Only adds flags: what the caller had set before remains, so the variable has to be initialised
// before the first call.
void AddFlags(ConfidenceFlags& confidence, ConfidenceFlags flags) {
    Log_printf_("*pConfidence: 0x%X", confidence);
    if ((confidence | flags) != confidence) Log_printf_(" -> 0x%X", confidence | flags);
    Log_puts_("\n");
    confidence |= flags;
}

/// The gravest of the warnings, or `otherwise` when there is none.
AlgoResult RetvalFromTMConfidence(ConfidenceFlags flags, AlgoResult otherwise) {
    // Warnings take precedence over `otherwise`, even when that is a failure. With both the size
    // and the density flag set the result is TM_SIZE_MISMATCH.
    AlgoResult result = otherwise;
    if ((flags & ZR5_CONFIDENCE_W_TM_DISTORTION) != 0) {
        result = AlgoResult::TM_DISTORTION;
    } else if ((flags & ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH) != 0) {
        result = AlgoResult::TM_SIZE_MISMATCH;
    } else if ((flags & ZR5_CONFIDENCE_W_TM_DENSITY_MISMATCH) != 0) {
        result = AlgoResult::TM_DENSITY_MISMATCH;
    }
    Log_printf_("%s(confidence:0x%X default:%s) -> %s\n", "RetvalFromTMConfidence", flags, GetAlgoResultName(otherwise),
                GetAlgoResultName(result));
    return result;
}

}  // namespace

std::unique_ptr<RefCisImageProcess> CreateRefCisImageProcess() {
    // Declared outside the barrier, so that it is still null when the construction throws.
    std::unique_ptr<RefCisImageProcess> process;
    CatchExceptions("CreateRefCisImageProcess", [&] {
        process = std::make_unique<RefCisImageProcess>();
        return AlgoResult::SUCCESS;
    });
    return process;
}

RefCisImageProcess::RefCisImageProcess() { Log_open_(); }

RefCisImageProcess::~RefCisImageProcess() { Log_close_(); }

bool RefCisImageProcess::Initialize(const PatchLists& patchLists, const std::vector<RectPatch>& rectPatches,
                                    const cv::Point& paperOrigin, const cv::Size& paperSize, double scaleFactor) {
    return Succeeds(kInitialize, [&] {
        // Tested before anything is changed, so a call without a scan leaves the earlier state
        // intact.
        if (gCisImage.empty()) return false;
        cisImage_ = gCisImage;
        referenceData_.paperRect_ = MakePaperRect(paperOrigin, paperSize);
        referenceData_.vecPatchLists_ = patchLists;
        referenceData_.vecRectPatch_ = rectPatches;
        referenceData_.scaleFactor_ = scaleFactor;
        confidenceFlags_ = 0;
        // Results of an earlier run must not be taken for those of the new reference.
        alignedPatchLists_.clear();
        // Done on the stored copies, as the caller's lists are const.
        for (VQ::PatchList& list : referenceData_.vecPatchLists_) list.CalcGeometry();
        return true;
    });
}

bool RefCisImageProcess::Initialize(const PatchLists& patchLists, const cv::Point& paperOrigin,
                                    const cv::Size& paperSize, double scaleFactor) {
    // The inner call has a barrier of its own; this one also covers the making of the rectangles.
    return Succeeds(kInitialize, [&] {
        const std::vector<RectPatch> rects = MakeVecRectPatch(patchLists, MakePaperRect(paperOrigin, paperSize));
        return Initialize(patchLists, rects, paperOrigin, paperSize, scaleFactor);
    });
}

bool RefCisImageProcess::SetRefChartGrayImage(const uint8_t* buffer, uint32_t width, uint32_t height) {
    constexpr const char* kName = "RefCisImageProcess::SetRefChartGrayImage";
    return TakeImage(kName, buffer, width, height, CV_8UC1, [&](const cv::Mat& grey) {
        // The caller's buffer may go away after the call, hence the clone.
        referenceData_.grayImage_ = grey.clone();
        // Needs the scan that Initialize adopts, so the setter has to be called after it.
        if (cisImage_.empty()) return false;
        referenceData_.chartType_ = TemplateChartType::Grey;
        referenceData_.edgeImage_ = MakeReferenceEdges(referenceData_.grayImage_);
        return true;
    });
}

bool RefCisImageProcess::SetRefChartColorImage(const uint8_t* buffer, uint32_t width, uint32_t height) {
    constexpr const char* kName = "RefCisImageProcess::SetRefChartColorImage";
    constexpr uint8_t kEdgeThreshold = 13;  // 5 % of the range
    return TakeImage(kName, buffer, width, height, CV_8UC3, [&](const cv::Mat& colour) {
        referenceData_.chartType_ = TemplateChartType::Colour;
        // The grey version serves the density check. The edges come from the colour picture,
        // because two colours that turn into the same grey show no edge between them there.
        referenceData_.grayImage_ = CreateGrayscaleImageFromRGBImage(colour);
        referenceData_.edgeImage_ = CreateEdgeImageFromColorImage(colour, kEdgeThreshold);
        return true;
    });
}

AlgoResult RefCisImageProcess::Execution(ConfidenceFlags* pConfidence, uint32_t recogMode) {
    Log_timeCsv_(kExecution, "start");
    Log_printf_("%s(bPaperDirectionCheck:%s) {\n", kExecution, "F");
    Log_printf_("scaleFactor_:%G chartType_:%d\n", referenceData_.scaleFactor_,
                static_cast<int>(referenceData_.chartType_));
    LOG_ASSERT(referenceData_.scaleFactor_ == AUTO_SCALING);
    // Flags are collected anew in each run, whereas those in `*pConfidence` add up over the runs.
    confidenceFlags_ = 0;
    recogMode_ = recogMode;

    const AlgoResult outcome = CatchExceptions(kExecution, [&] { return Align(); });
    Log_printf_("confidenceFlags_: 0x%X, rotatedDeg_: %d\n", confidenceFlags_, rotatedDeg_);
    // The caller may pass null when only the result matters.
    if (pConfidence != nullptr) AddFlags(*pConfidence, confidenceFlags_);

    // The outcome alone is not enough: Align can return SUCCESS although the checks have set
    // flags, and these then decide the result.
    const AlgoResult result = RetvalFromTMConfidence(confidenceFlags_, SubstituteMismatchForException(outcome));
    Log_printf_("} %s -> %s\n", kExecution, GetAlgoResultName(result));
    Log_timeCsv_(kExecution, "end");
    return result;
}

AlgoResult RefCisImageProcess::Align() {
    // Comes first, because the paper search and the alignment both read the cleaned scan. It
    // changes cisImage_ in place, so a second run without Initialize cleans the same pixels again.
    if (!Log_assert_(ModifyLineNoiseOfCis(), "false")) return AlgoResult::FAILURE;
    Log_timeCsv_(kExecution, "ModifyLineNoiseOfCis done");
    CalcCisPaperRect();
    Log_timeCsv_(kExecution, "CalcCisPaperRect done");
    if (referenceData_.scaleFactor_ > 0) referenceData_.AdjustScale();

    const AlgoResult result = imageProcessor_.Exec(cisImage_, cisPaperRect_, referenceData_);
    Log_printf_("imageProcessor_.Exec -> %s\n", GetAlgoResultName(result));
    // With this flag Execution reports TM_DISTORTION instead of TM_MISMATCH.
    if (result == AlgoResult::TM_MISMATCH) confidenceFlags_ |= ZR5_CONFIDENCE_W_TM_DISTORTION;
    if (result != AlgoResult::SUCCESS) return result;

    const AlgoResult checked = CalcAlignedVecRefPatchListsToCis();
    // Saved even when the checks have raised flags, so that a doubtful match can be looked at.
    SaveOverlay();
    return checked;
}

bool RefCisImageProcess::ModifyLineNoiseOfCis() {
    if (cisImage_.empty()) return false;
    DecrementGrayScale(cisImage_);
    // The first and the last line stay as they are, like the first and the last column.
    const cv::Range inner(1, std::max(1, cisImage_.rows - 1));
    // A row is evened out from its own pixels only, so the shares do not affect each other. An
    // image of one or two rows gives the empty range from 1 to 1.
    ParallelFor(inner, [&](const cv::Range& share) {
        for (int y = share.start; y < share.end; ++y) RemoveSpikes(cisImage_.ptr(y), cisImage_.cols);
    });
    return true;
}

/// A paper that is not found has all corners at 0; the alignment then does without it.
void RefCisImageProcess::CalcCisPaperRect() {
    constexpr float kQuarterTurn = 90;
    PaperAreaExtraction extraction;
    extraction.Exec(cisImage_);
    cisPaperRect_.paperRect = extraction.CisPaperRect();
    const cv::RotatedRect box = MinAreaRect(cisPaperRect_.paperRect.Corners());
    // The same box can be described with its sides swapped and the angle a quarter turn off, so
    // angles below -45 are brought near 0: -88 becomes 2, while -3 stays.
    cisPaperRect_.angle = box.angle < -kQuarterTurn / 2 ? box.angle + kQuarterTurn : box.angle;
    cisPaperRect_.rotationCentre = TruncatePoint(box.center);
}

/// Its findings go into the flags; it fails only when it could not finish.
AlgoResult RefCisImageProcess::CalcAlignedVecRefPatchListsToCis() {
    constexpr const char* kName = "RefCisImageProcess::CalcAlignedVecRefPatchListsToCis";
    Log_printf_("%s (confidence:0x%X) {\n", kName, confidenceFlags_);
    // The barrier sits here and not only in Execution, so that Align still saves the overlay when
    // a check throws.
    const AlgoResult result = CatchExceptions(kName, [&] {
        // Without patch lists there is nothing to compare, and no flag is set.
        if (!LOG_ASSERT(!referenceData_.vecPatchLists_.empty())) return AlgoResult::SUCCESS;
        // A copy is transformed, because the checks need the reference lists in their own pixels
        // beside the aligned ones.
        alignedPatchLists_ = referenceData_.vecPatchLists_;
        imageProcessor_.TransformPatchLists(alignedPatchLists_);
        CheckAlignment();
        // The test for a chance match comes last and only for a match with nothing against it; one
        // that is flagged or upside down has its finding already.
        const bool seemsClean = confidenceFlags_ == 0 && rotatedDeg_ == 0;
        if (seemsClean && imageProcessor_.IsMatchByChance()) confidenceFlags_ = ZR5_CONFIDENCE_W_TM_DISTORTION;
        return AlgoResult::SUCCESS;
    });
    Log_printf_("} %s -> confidence:0x%X\n", kName, confidenceFlags_);
    return result;
}

void RefCisImageProcess::CheckAlignment() {
    confidenceFlags_ |= CheckPatchSizes(alignedPatchLists_, referenceData_.vecPatchLists_);
    // Set at this point only for a reference without a patch size, where the remaining checks are
    // skipped.
    if ((confidenceFlags_ & ZR5_CONFIDENCE_W_TM_DISTORTION) != 0) return;

    // A distorted outline does not end the checks, so the density flag can be added to this one.
    if (CheckVecTransImageRect(imageProcessor_.TransformVecRect(referenceData_.vecRectPatch_)) != AlgoResult::SUCCESS) {
        confidenceFlags_ |= ZR5_CONFIDENCE_W_TM_DISTORTION;
    }
    if (HasMatchingDensities()) return;

    // A second try is made only for a single patch list in the RECOG_COMBINE mode; otherwise the
    // first density mismatch is final.
    const bool mayBeUpsideDown = recogMode_ == RECOG_COMBINE && referenceData_.vecPatchLists_.size() == 1;
    if (mayBeUpsideDown) TurnReferenceUpsideDown();
    // The same check again, now against the turned picture. A match is recorded as a turn of 180
    // degrees and raises no density flag.
    if (mayBeUpsideDown && HasMatchingDensities()) {
        rotatedDeg_ = kHalfTurn;
    } else {
        confidenceFlags_ |= ZR5_CONFIDENCE_W_TM_DENSITY_MISMATCH;
    }
}

// Reads the reference picture from the member on each call, which is why turning that picture
// changes the answer.
bool RefCisImageProcess::HasMatchingDensities() const {
    return CheckDensityOfPatchPos(cisImage_, referenceData_.grayImage_, alignedPatchLists_,
                                  referenceData_.vecPatchLists_) == AlgoResult::SUCCESS;
}

/// Turns the picture under the patches, which stay where they are.
void RefCisImageProcess::TurnReferenceUpsideDown() {
    cv::Mat& image = referenceData_.grayImage_;
    DBG_SAVE_IMAGE_(image, "Template(Gray)_0");
    // Turning about the centre of the areas lays them onto themselves: with the centre at (500,
    // 400), the patch at (450, 380) gets what was at (550, 420). The fill level is measured before
    // the assignment replaces the picture.
    image =
        RotateTemplate(image, {kHalfTurn, CentreOfAreas(referenceData_.vecRectPatch_)}, CalcTopBandMeanLevel(image));
    DBG_SAVE_IMAGE_(image, "Template(Gray)_180");
}

void RefCisImageProcess::SaveOverlay() const {
    // The overlay is only a debug image, so without an open log the work of drawing it is spared.
    if (!Log_isOpen() || alignedPatchLists_.empty()) return;
    cv::Mat overlay = CreateWhitenedColorImage(cisImage_, 1);
    DrawPatchOverlay(overlay, alignedPatchLists_);
    DBG_SAVE_IMAGE_(overlay, "$OverlayTM");
}

AlgoResult RefCisImageProcess::GetMaskedCisImage(cv::Mat& out) {
    constexpr const char* kName = "RefCisImageProcess::GetMaskedCisImage";
    constexpr int kOutlineLevel = 100;
    Log_printf_("%s {\n", kName);
    const AlgoResult result = CatchExceptions(kName, [&] {
        const std::optional<cv::Mat> masked = imageProcessor_.GetMaskedCisImage();
        // Leaves both `out` and the scan untouched.
        if (!masked) return AlgoResult::FAILURE;
        // The masked image also replaces the scan for later calls. Assigning a cv::Mat shares its
        // pixels, so the outlines drawn next appear in cisImage_ as well.
        out = cisImage_ = *masked;
        DrawAreaOutlines(out, GetAlignedVecRectPatchToCis(), kOutlineLevel);
        return AlgoResult::SUCCESS;
    });
    Log_printf_("} %s -> %s\n", kName, GetAlgoResultName(result));
    return result;
}

std::vector<RectPatch> RefCisImageProcess::GetAlignedVecRectPatchToCis() const {
    constexpr const char* kName = "RefCisImageProcess::GetAlignedVecRectPatchToCis";
    Log_printf_("%s {\n", kName);
    // Uses the transform of the last alignment, so the rectangles mean something only after a
    // successful Execution.
    std::vector<RectPatch> rects = imageProcessor_.TransformVecRect(referenceData_.vecRectPatch_);
    Log_printf_("} %s\n", kName);
    return rects;
}
