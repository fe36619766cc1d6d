// The margins and the matching that all searches of RefPatchAreaMask use, and the searches for one scale and one angle.

#include "alignment/refpatchareamask.h"
#include "alignment/resizeimage.h"
#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "imaging/utilfuncs.h"

namespace {

// The level is read before the image grows, so the margin takes the mean level of the picture's
// own top band.
void AddMargin(cv::Mat& image, int margin, const char* name) {
    Log_printf_("%s size(org): cols=%d rows=%d\n", name, image.cols, image.rows);
    AddMarginToImage(image, margin, margin, CalcTopBandMeanLevel(image));
    Log_printf_("%s size(+margin): cols=%d rows=%d\n", name, image.cols, image.rows);
}

// Only the header changes: the result is a view into the padded pixels, so nothing is copied, and
// with a margin above 0 its rows are not contiguous in memory.
void DeleteMargin(cv::Mat& image, int margin) {
    image = image(cv::Rect(margin, margin, image.cols - 2 * margin, image.rows - 2 * margin));
}

}  // namespace

/// The reference gets room to turn in; the scan also gets room for a sheet that is wider than the sensor.
void RefPatchAreaMask::AddMarginToCisAndRefImages() {
    constexpr double kSkewMax = 3;        // degrees
    constexpr double kSheetWidth = 329;   // mm, A3+
    constexpr double kSheetLength = 483;  // mm
    const ResultScope scope("RefPatchAreaMask::AddMarginToCisAndRefImages", "(extraCis:%d extraRef:%d)", 0, 0);

    // The far end of a 483 mm sheet turned by 3 degrees moves sideways by about 0.0523 * 483 =
    // 25.3 mm.
    const double swing = std::sin(ToRadians(kSkewMax)) * kSheetLength * kPixelsPerMm;
    addDotsCis_ = RoundHalfAwayToInt(kSheetWidth * kPixelsPerMm - int{ZR5_CIS_WIDTH} + swing);
    addDotsRef_ = RoundHalfAwayToInt(swing);
    Log_printf_("addDotsCis_:%d addDotsRef_:%d\n", addDotsCis_, addDotsRef_);
    AddMargin(cisImage_, addDotsCis_, "cisImage_");
    AddMargin(refChartImage_, addDotsRef_, "refChartImage_");
    scope.ReturnOk(true);
}

void RefPatchAreaMask::DeleteMarginToCisAndRefImages() {
    const ResultScope scope("RefPatchAreaMask::DeleteMarginToCisAndRefImages");
    DeleteMargin(cisImage_, addDotsCis_);
    DeleteMargin(refChartImage_, addDotsRef_);
    // RunRoughTrials and GetOriginalScaleFromReduced read these margins, so both have to be done
    // by now. With 0, a second call cuts nothing off.
    addDotsCis_ = addDotsRef_ = 0;
    scope.ReturnOk(true);
}

/// A grid of patches fits almost as well one patch further on, so the place that the paper's corner suggests is
/// favoured when the paper can be trusted.
std::optional<ScoreMap> RefPatchAreaMask::MatchNearPaper(const SearchImage& image, const cv::Mat& templ,
                                                         const cv::Point& guessedLeftTop) const {
    // The gain is full at the guessed place and fades to nothing at half of minPatchSize_ from it.
    // A clearly better match elsewhere still wins: 0.70 at the guess becomes 0.77 and loses to
    // 0.80.
    constexpr float kPeakGain = 1.1F;
    std::optional<ScoreMap> scores = ExecTemplateMatching(image, templ);
    if (scores && nChartExtractedStatus_ == EXT_PAPER_SUCCESS) {
        WeightedToTMResult(*scores, kPeakGain, minPatchSize_, guessedLeftTop);
    }
    return scores;
}

std::vector<Trial> RefPatchAreaMask::MatchTrials(const cv::Mat& image, const std::vector<cv::Mat>& templates,
                                                 const std::function<cv::Point(int)>& guessLeftTop) const {
    // The image's spectrum is computed once for all trials. The blank border that SearchImage
    // trims is the one common to these templates, so a template that is not in the list could lose
    // line pixels.
    const SearchImage prepared(image, templates);
    return RunTrials(static_cast<int>(templates.size()), [&](int id) -> Trial {
        std::optional<ScoreMap> scores = MatchNearPaper(prepared, templates[id], guessLeftTop(id));
        if (!scores) return std::nullopt;
        return FindMaxLocSubPixel(*scores);
    });
}

std::optional<RefPatchAreaMask::SizeMatch> RefPatchAreaMask::SizeAlignRefToCisByTM(const TMAlignParam& param,
                                                                                   const cv::Rect& window,
                                                                                   const SearchGrid& scales) const {
    const ResultScope scope("RefPatchAreaMask::SizeAlignRefToCisByTM");
    Log_assertionFailed_("false");
    const cv::Rect visible = ClipToImage(window, param.cisImage);
    const cv::Point paperCorner = ScalePoint(CisPaperCorner() + param.cisOffset - visible.tl(), param.scale);
    const cv::Point refOrigin = RotatePointAroundCenter(ScalePoint(param.refOrigin, param.scale), param.rotation);

    const auto resize = [&](int id) { return ResizeImage(param.refImage, scales.At(id)); };
    // The paper starts at the reference's origin inside the template, so the template itself
    // starts that much earlier. With the corner at (500, 300), the origin at (40, 60) and scale 1,
    // the guess is (460, 240).
    const auto guess = [&](int id) { return paperCorner - ScalePoint(refOrigin, scales.At(id)); };
    const std::vector<Trial> trials = MatchTrials(param.cisImage(visible), RunTrials(scales.Count(), resize), guess);
    const std::optional<int> best = FindBestTrial(trials);
    if (!best) Log_checkpoint_();
    if (!scope.ReturnOk(best.has_value())) return std::nullopt;
    // The match was found inside the clipped window. Adding the window's corner gives a position
    // in param.cisImage: (15, 20) in a window that starts at (200, 100) becomes (215, 120).
    return SizeMatch{scales.At(*best), trials[*best]->location + visible.tl()};
}

std::optional<RotationParam> RefPatchAreaMask::SearchAngleByTM(const TMAlignParam& param) const {
    constexpr int kReduction = 2;
    constexpr double kReduce = 1.0 / kReduction;
    Log_assertionFailed_("false");
    const SearchGrid angles = {.middle = param.rotation.rotAngle, .range = 0.3, .step = 0.05};
    const cv::Mat image = ResizeImage(param.cisImage, kReduce);
    const cv::Mat templ = ResizeImage(param.refImage, kReduce);
    // Taken from the full-size reference, because the maxima in `templ` would raise the mean.
    const uint8_t background = CalcTopBandMeanLevel(param.refImage);
    const cv::Point paperCorner = ScalePoint(CisPaperCorner() + param.cisOffset, param.scale * kReduce);
    const cv::Point refOrigin = ScalePoint(param.refOrigin, param.scale * kReduce);

    const auto rotationOf = [&](int id) { return RotationParam{angles.At(id), CentreOf(templ)}; };
    const auto turn = [&](int id) { return RotateTemplate(templ, rotationOf(id), background); };
    // The origin has to turn about the same centre as the template of its trial.
    const auto guess = [&](int id) { return paperCorner - RotatePointAroundCenter(refOrigin, rotationOf(id)); };
    const std::optional<int> best = FindBestTrial(MatchTrials(image, RunTrials(angles.Count(), turn), guess));
    if (!best) return std::nullopt;
    // The angle is kept, but not the place of the match. The centre was measured in the half-size
    // template and goes back to pixels of param.refImage.
    return RotationParam{angles.At(*best), CentreOf(templ) * kReduction};
}
