// PatchPosExtractor: the way in for the image of a sheet.

#include "diagnostics/logscope.h"
#include "diagnostics/memoryreport.h"
#include "geometry/parameters.h"
#include "imaging/debugimage.h"
#include "imaging/largeimage.h"
#include "imaging/linenoisecorrection.h"
#include "imaging/paperareaextraction.h"
#include "imaging/scanlinerepair.h"
#include "imaging/utilfuncs.h"
#include "patchposextractor.h"

namespace {

constexpr const char* kSetCisWholeImage = "PatchPosExtractor::SetCisWholeImage";

void MarkIntakeStart() {
    Log_timeCsv_(kSetCisWholeImage, "start");
    Log_puts_("\n");
    Log_elapsed_();
}

void SaveReceivedImage(const cv::Mat& image, const IntakeOptions& options) {
    if (!Log_isOpen()) return;
    // noPreProcess outranks edit, as in AdoptRawImage, so an edited image taken with both options
    // is saved as a measurement.
    const char* kind = options.noPreProcess ? "$CisRaw_Measurement" : options.edit ? "$CisEdited" : "$CisRaw";
    const std::string timeWithoutCentury = FormatLocalTime("%Y%m%d_%H%M%S").substr(2);
    DBG_SAVE_IMAGE_(image, Format("%s_%s", kind, timeWithoutCentury.c_str()));
}

/// Repairs the columns of `image` that are spoiled in the first rows of `backing`.
void RepairLineNoise(cv::Mat& image, const cv::Mat& backing, const char* listName) {
    // The columns are found in `backing` before `image` is touched, so both may be the same image,
    // as in the first call from RepairWorkImage.
    DetectLineNoise detection;
    NoiseLineRanges ranges;
    const auto logCount = [&] { Log_printf_("%s.size: %u\n", listName, static_cast<unsigned>(ranges.size())); };
    // If no shading area can be extracted, the list stays empty and the correction below still
    // runs, with no columns to repair.
    if (detection.ExtractShadingAreaEx(backing) == AlgoResult::SUCCESS) {
        ranges = detection.ExtractInvalidPixels();
        logCount();
    }
    LineNoiseCorrection(gl_nThresLineNoiseWidthMax).LineNoiseModification(image, ranges);
    logCount();
}

/// The end of a scan, last row first.
cv::Mat BottomBand(const cv::Mat& image) {
    // The lower limit of 0 is for scans shorter than the shading area: with 60 rows and a height
    // of 100, the start would be -40, and the band is the whole image instead.
    cv::Mat band = image.rowRange(std::max(image.rows - DetectLineNoise::ShadingAreaHeight(), 0), image.rows);
    // The extraction looks at the first rows, so the end of the scan has to come first. Turning it
    // upside down leaves the column numbers as they are, and the ranges found fit the unturned
    // image.
    FlipVertical(band);
    return band;
}

}  // namespace

AlgoResult PatchPosExtractor::SetCisWholeImage(uint8_t* image, uint32_t width, uint32_t height,
                                               const IntakeOptions& options) {
    MarkIntakeStart();
    Log_printf_("%s(image:%p(%u x %u) chartPaper:%d edit:%d copyImage:%d noPreProcess:%d)\n", kSetCisWholeImage,
                static_cast<void*>(image), width, height, options.chartPaper.has_value(), options.edit,
                options.copyImage, options.noPreProcess);
    const cv::Size size(static_cast<int>(width), static_cast<int>(height));
    // A null pointer or a zero side becomes an empty Mat, which AdoptRawImage answers with
    // CIS_IMAGE_NOT_SET. Otherwise the Mat only wraps the buffer, taking its rows to follow one
    // another without padding.
    return TakeImage(image == nullptr || size.empty() ? cv::Mat() : cv::Mat(size, CV_8UC1, image), options);
}

AlgoResult PatchPosExtractor::SetCisWholeImage(const cv::Mat& image, const IntakeOptions& options) {
    MarkIntakeStart();
    Log_printf_("%s(image:(%u x %u) chartPaper:%d edit:%d copyImage:%d noPreProcess:%d)\n", kSetCisWholeImage,
                image.cols, image.rows, options.chartPaper.has_value(), options.edit, options.copyImage,
                options.noPreProcess);
    return TakeImage(image, options);
}

AlgoResult PatchPosExtractor::TakeImage(const cv::Mat& image, const IntakeOptions& options) {
    const Stopwatch stopwatch;
    Log_memoryInfo_();
    if (isRawImageFileEmpty_) SaveAndReleaseRawImage();  // The file keeps the image received first.
    // Without copyImage this shares the caller's pixels, so the buffer must stay valid while they
    // are in use. The assignment drops the image held so far, which is why the saving above comes
    // first.
    rawImage_ = options.copyImage ? CloneLargeImage(image) : image;
    // Saved ahead of any repair, so the debug image shows the pixels as they were received.
    SaveReceivedImage(rawImage_, options);
    const AlgoResult result = SetCisWholeImageCommon(options);

    Log_printf_("%s -> %s (elapsed: %G(s))\n", kSetCisWholeImage, GetAlgoResultName(result), stopwatch.Seconds());
    Log_elapsed_();
    Log_puts_("\n");
    Log_flush_();
    return result;
}

AlgoResult PatchPosExtractor::SetCisWholeImageCommon(const IntakeOptions& options) {
    constexpr const char* kName = "PatchPosExtractor::SetCisWholeImageCommon";
    Log_timeCsv_(kName, "start");
    Log_printf_("%s(rawImage_[W:%d H:%d Sz:%uBytes] chartPaper:%d isEdited:%d noPreProcess:%d)\n", kName,
                rawImage_.cols, rawImage_.rows, static_cast<unsigned>(rawImage_.total()),
                options.chartPaper.has_value(), options.edit, options.noPreProcess);
    if (options.chartPaper) options.chartPaper->Print(ImageFrame::Upright);
    Log_memoryInfo_();

    const AlgoResult result = AdoptRawImage(options);

    Log_memoryInfo_();
    Log_printf_("%s -> %s\n", kName, GetAlgoResultName(result));
    Log_timeCsv_(kName, "end");
    return result;
}

AlgoResult PatchPosExtractor::AdoptRawImage(const IntakeOptions& options) {
    if (rawImage_.empty()) return AlgoResult::CIS_IMAGE_NOT_SET;
    // Another pixel type does not yield a result code: CV_Assert throws a cv::Exception.
    CV_Assert(rawImage_.type() == CV_8UC1);
    rawImageSize_ = rawImage_.size();
    // This way neither repairs the image nor builds a whole image. The given paper is taken over
    // complete with its angle and centre, whereas BuildWholeImage takes just its two outlines.
    if (options.noPreProcess) {
        if (options.chartPaper) {
            chartPaper_ = *options.chartPaper;
            CalcWholeCisTransforms();
        }
        return AlgoResult::SUCCESS;
    }

    rawImageKind_ = options.edit ? RawImageKind::Edited : RawImageKind::Raw;
    // Noted before ParkRawImage so that the working image can be compared with it afterwards: the
    // same address means that the repairs would write into the caller's buffer. With copyImage it
    // is null, which matches no image that has pixels.
    const uint8_t* callersPixels = options.copyImage ? nullptr : rawImage_.data;
    ParkRawImage();
    // An edited image skips the repairs. A failed repair ends the intake before the whole image is
    // built.
    const AlgoResult result = options.edit ? AlgoResult::SUCCESS : RepairWorkImage(workImage_.data == callersPixels);
    return result == AlgoResult::SUCCESS ? BuildWholeImage(options) : result;
}

AlgoResult PatchPosExtractor::RepairWorkImage(bool isCallersBuffer) {
    const ScanlineRepair repair = CheckAndFixInputImage(workImage_);
    // Set before the result is checked, so an image that was changed counts as Fixed even if the
    // repair failed.
    if (repair.HasChangedImage()) rawImageKind_ = RawImageKind::Fixed;
    if (repair.result != AlgoResult::SUCCESS) return repair.result;

    DetectLineNoise::CalibrateCisImage(workImage_);
    RepairLineNoise(workImage_, workImage_, "vecInvalidPictId");

    // The caller's buffer sees the repairs up to here, and is free for the next scan afterwards.
    if (isCallersBuffer) workImage_ = CloneLargeImage(workImage_);
    // Catches streaks that began after the first rows were scanned, which the pass above cannot
    // see. If the working image was the caller's buffer, these repairs reach the copy alone.
    RepairLineNoise(workImage_, BottomBand(workImage_), "vecInvalidPictIdBottom");
    return AlgoResult::SUCCESS;
}

AlgoResult PatchPosExtractor::BuildWholeImage(const IntakeOptions& options) {
    if (options.chartPaper) {
        // The angle and the centre start at zero; they are not taken from the caller's paper.
        chartPaper_ = {options.chartPaper->paperRect, options.chartPaper->paperFrameRect, {0, 0}, 0};
        useChartDefData_ = true;
        isPaperTopSeenAcross_ = true;
    }
    // A paper found in an earlier scan serves this one, with what was learnt of its top edge.
    if (chartPaper_.paperRect != Quad{}) {
        // A given paper comes this way too, unless its paperRect is all zeros, which counts as no
        // paper and leads to the search below. Here the surroundings of the paper are not
        // whitened.
        SetWholeImage(workImage_, options.edit);
        return AlgoResult::SUCCESS;
    }
    bool isPaperSeen = false;
    const cv::Mat paperAlone = EliminateShading(&isPaperSeen);
    // The support for the edges decides here; the result code of the search itself is only logged
    // by EliminateShading.
    if (!isPaperSeen) return AlgoResult::PAPERLINE_IS_INVALID;
    SetWholeImage(paperAlone, options.edit);
    return AlgoResult::SUCCESS;
}

/// Finds the paper and erases the streaks from the working image. Returns a copy that is white outside the paper, and
/// tells `isPaperSeen` whether the edges found are the paper's rather than the backing's noise.
cv::Mat PatchPosExtractor::EliminateShading(bool* isPaperSeen) {
    const ResultScope scope("PatchPosExtractor::EliminateShading");
    PaperAreaExtraction extraction;
    const AlgoResult result = extraction.Exec(workImage_);
    // The search replaces the paper's outline, while the frame known from before is carried over.
    chartPaper_ = {extraction.CisPaperRect(), chartPaper_.paperFrameRect, {0, 0}, 0};
    if (isPaperSeen != nullptr) *isPaperSeen = extraction.AreEdgesSupported();
    isPaperTopSeenAcross_ = extraction.IsTopEdgeSeenAcross();

    // Copied after the search, so the streaks are gone from the copy as well. The whitening then
    // touches only the copy, and the working image keeps what lies outside the paper.
    cv::Mat paperAlone = CloneLargeImage(workImage_);
    extraction.FillOutsidePaper(paperAlone);
    scope.ReturnUntimed(result);
    return paperAlone;
}

void PatchPosExtractor::SetWholeImage(const cv::Mat& image, bool edited) {
    constexpr const char* kName = "PatchPosExtractor::SetWholeImage";
    Log_printf_("%s(edited:%d) start (bUseNoiseFilter_:%d)\n", kName, edited, 0);
    // The margins make the whole image larger than the scan, so positions in the two differ by an
    // offset.
    cisWholeImage_.SetImage(image, kWholeImageMarginRatio, kWholeImageMarginRatio);
    // On a sheet with this flag, ImageSegmentation::Binarization clears the bright bins, except in
    // the search for a QR code.
    if (edited) cisWholeImage_.edited = true;
    Log_printf_("%s end\n", kName);
}
