// How RefPatchAreaMask refines a grey reference around its rough position: the scale, the angle, then the position.

#include <algorithm>

#include "alignment/masks.h"
#include "alignment/refpatchareamask.h"
#include "alignment/resizeimage.h"
#include "diagnostics/log.h"
#include "geometry/parameters.h"
#include "imaging/utilfuncs.h"

namespace {

/// In the scan with its margin: as much again around the rough rectangle, and on down to the end of the image.
cv::Rect CalcSearchArea(const Quad& rough, const cv::Size& cisSize, int margin) {
    // The margin has moved the scan's pixels right and down, but left and top are not moved along.
    // That gains one margin on the near side, and of the two added on the far side one makes up
    // for the move. With a margin of 50, corners at 200 and 1000 give 200 to 1100, which is 150 to
    // 1050 in the scan without its margin.
    const int left = std::max(rough.lt.x, 0);
    const int top = std::max(rough.lt.y, 0);
    const int right = std::min(rough.rt.x, cisSize.width) + 2 * margin;
    const int bottom = (rough.rb.y != 0 ? cisSize.height : 0) + 2 * margin;
    return {left, top, right - left, bottom - top};
}

}  // namespace

AlgoResult RefPatchAreaMask::DoAlignmentRefToCisByTemplateMatching(const Quad& roughRect) {
    const double roughAngle = correctChartRot_.rotAngle;
    Log_printf_("%s(rotAngle:%G) start\n", "RefPatchAreaMask::DoAlignmentRefToCisByTemplateMatching", roughAngle);
    Log_assertionFailed_("false");
    // Taken before the margins go on: the scale is searched with the bare reference, the angle and
    // the position with the one that has its margin.
    const cv::Mat bareReference = refChartImage_;
    const cv::Size cisSize = cisImage_.size();
    AddMarginToCisAndRefImages();

    const cv::Rect searchArea = CalcSearchArea(roughRect, cisSize, addDotsCis_);
    // Taking a part outside the image would throw, so a rough position too far out ends the search
    // here.
    if (!IsRectInImage(searchArea, cisImage_)) {
        Log_puts_("ROI error\n");
        return AlgoResult::FAILURE;
    }
    const uint8_t background = CalcTopBandMeanLevel(refChartImage_);
    const RotationParam roughRotation = {roughAngle, CentreOf(refChartImage_)};
    const cv::Point areaMargin =
        cv::Point(addDotsCis_, addDotsCis_) + cv::Point(std::min(roughRect.lt.x, 0), std::min(roughRect.lt.y, 0));
    TMAlignParam param = {.cisOffset = areaMargin - searchArea.tl(),
                          .refOrigin = {},
                          .rotation = roughRotation,
                          .cisImage = cisImage_(searchArea),
                          .refImage = RotateTemplate(bareReference, roughRotation, background)};
    // SearchScale gives a factor, and 1 when it finds nothing, which leaves the earlier scale as
    // it was.
    correctScale_ *= SearchScale(param, roughRect);

    // From here on the template includes the margin, so the bare picture starts at that offset in
    // it. The resized picture is kept unturned, and the final turn is made from it in one go.
    param.refOrigin = {addDotsRef_, addDotsRef_};
    param.scale = correctScale_;
    param.refImage = ResizeImage(refChartImage_, correctScale_);
    // Without a better angle the rough one stands.
    const RotationParam rotation = SearchAngleByTM(param).value_or(roughRotation);

    const cv::Mat templ = RotateTemplate(param.refImage, rotation, background);
    const AlgoResult result = SearchPosition(searchArea, templ, rotation);
    // An ambiguous position does not end the method: rotation and shift are set in that case too,
    // and the margins still have to come off.
    if (result == AlgoResult::FAILURE) return result;
    DeleteMarginToCisAndRefImages();
    Log_puts_("Show detection parameters:\n");
    Log_printf_("  Angle:%G correctScaleY_:%G correctScale_:%G correctChartShift_(%d %d)\n", correctChartRot_.rotAngle,
                correctScaleY_, correctScale_, correctChartShift_.x, correctChartShift_.y);
    return result;
}

/// First at half size in the whole search area, then at full size around that match. A stage that fails adds nothing.
double RefPatchAreaMask::SearchScale(const TMAlignParam& param, const Quad& roughRect) const {
    constexpr double kReduce = 0.5;
    // The rotation centre is halved along with the pictures; the two offsets stay in full-size
    // pixels and are passed together with the scale.
    const TMAlignParam reduced = {.cisOffset = param.cisOffset,
                                  .refOrigin = param.refOrigin,
                                  .scale = kReduce,
                                  .rotation = {param.rotation.rotAngle, ScalePoint(param.rotation.rotCenter, kReduce)},
                                  .cisImage = ResizeImage(param.cisImage, kReduce),
                                  .refImage = ResizeImage(param.refImage, kReduce)};
    const std::optional<SizeMatch> coarse =
        SizeAlignRefToCisByTM(reduced, {{}, reduced.cisImage.size()}, {.middle = 1, .range = 0.005, .step = 0.001});
    if (!coarse) return 1;

    const cv::Point slack(MmToPixelsFloor(5), MmToPixelsFloor(5));
    // Back to full-size pixels: a shift of 300 found at half size with a scale of 1 becomes 300 /
    // 0.5 = 600.
    const cv::Point expected = TruncatePoint(cv::Point2d(coarse->shift) / (kReduce * coarse->scale));
    // Reaches 5 mm beyond the expected rectangle on every side, so the fine search relies on the
    // coarse shift being that close.
    const cv::Rect window(expected - slack, expected + (roughRect.rb - roughRect.lt) + slack);
    const std::optional<SizeMatch> fine =
        SizeAlignRefToCisByTM(param, window, {.middle = coarse->scale, .range = 0.001, .step = 0.0005});
    return fine.value_or(*coarse).scale;
}

/// Sets the rotation and the shift from the place of `templ`, which is the reference with its margin, scaled and then
/// turned by `rotation`.
AlgoResult RefPatchAreaMask::SearchPosition(const cv::Rect& searchArea, const cv::Mat& templ,
                                            const RotationParam& rotation) {
    constexpr double kRivalRatio = 0.99;
    const cv::Point areaOrigin = searchArea.tl() - cv::Point(addDotsCis_, addDotsCis_);  // in CIS pixels
    const cv::Point2d refOrigin = cv::Point2d(addDotsRef_, addDotsRef_) * correctScale_;
    // The bare reference is expected at the paper's corner. Its margin, turned like the template,
    // is subtracted to get the place of the template's own corner.
    const cv::Point guess = CisPaperCorner() - areaOrigin - RotatePointAroundCenter(TruncatePoint(refOrigin), rotation);

    std::optional<ScoreMap> scores = MatchNearPaper(SearchImage(cisImage_(searchArea), {&templ, 1}), templ, guess);
    if (!scores) return AlgoResult::FAILURE;
    if (nChartExtractedStatus_ == EXT_PAPER_SUCCESS) Log_puts_("WeightedToTMResult by EXT_PAPER_SUCCESS\n");
    const Peak peak = FindMaxLocSubPixel(*scores);

    correctChartRot_ = {rotation.rotAngle, rotation.rotCenter - RoundPointHalfAway(refOrigin)};
    // The peak is the corner of the template, and adding the scaled margin gives that of the bare
    // reference. With an area origin of 150, a peak at 30 and a margin of 50 the shift is 230.
    correctChartShift_ = areaOrigin + peak.location + RoundPointHalfAway(refOrigin);
    return IsSinglePeak(*scores, minPatchSize_, kRivalRatio) ? AlgoResult::SUCCESS
                                                             : AlgoResult::TEMPLATEMATCHING_PLURAL_FITTING_POS;
}
