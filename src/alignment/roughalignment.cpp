// The first step of RefPatchAreaMask: every pair of 21 angles and 13 vertical scales, at a tenth of the size.

#include <algorithm>
#include <limits>
#include <string>

#include "alignment/refpatchareamask.h"
#include "alignment/resizeimage.h"
#include "diagnostics/logscope.h"
#include "imaging/utilfuncs.h"

namespace {

constexpr const char* kName = "RefPatchAreaMask::DoRoughAlignmentRefToCISByTemplateMatching";

// ResizeImage treats this factor as the whole ratio 10. A shift found here therefore moves in
// steps of ten full-size pixels.
constexpr double kReduce = 0.1;
// AddMarginToCisAndRefImages leaves room for a turn of 3 degrees, so a wider range needs a larger
// kSkewMax there.
constexpr SearchGrid kAngles = {.middle = 0, .range = 3, .step = 0.3};  // degrees
constexpr SearchGrid kScalesY = {.middle = 1, .range = 0.03, .step = 0.005};

// The trials are numbered scale by scale.
int TrialCount() { return kScalesY.Count() * kAngles.Count(); }
// With 21 angles, id 136 is scale 6 and angle 10, the middle of both grids.
int ScaleIndex(int id) { return id / kAngles.Count(); }
int AngleIndex(int id) { return id % kAngles.Count(); }
double ScaleOf(int id) { return kScalesY.At(ScaleIndex(id)); }
double AngleOf(int id) { return kAngles.At(AngleIndex(id)); }

/// The edges of a colour reference are so thin that a near miss would otherwise score nothing.
void WidenEdges(cv::Mat& templ, cv::Mat& cis) {
    // The template's halo reaches 4 pixels and the scan's 2. Only pixels at 0 are filled, so the
    // lines keep their own level.
    constexpr int kTemplateKernel = 9;
    constexpr int kCisKernel = 5;
    constexpr uint8_t kGain = 2;
    SmoothImageGaussian(templ, kTemplateKernel, kGain);
    SmoothImageGaussian(cis, kCisKernel, kGain);
}

std::vector<cv::Mat> StretchByEveryScale(const cv::Mat& templ) {
    // These 13 images serve all 273 trials. Only the rows are stretched; the width keeps its
    // scale.
    std::vector<cv::Mat> stretched(kScalesY.Count());
    for (int i = 0; i < kScalesY.Count(); ++i) stretched[i] = ResizeImage(templ, kScalesY.At(i), ResizeDirection::Rows);
    return stretched;
}

void LogGrid(uint8_t background) {
    Log_printf_("searchAngle:%G angleStep:%G numCalcAngle:%d\n", kAngles.range, kAngles.step, kAngles.Count());
    Log_printf_("searchScaleY:%G scaleStep:%G numCalcScale:%d\n", kScalesY.range, kScalesY.step, kScalesY.Count());
    Log_printf_("numCalc:%d reduce:%G background:%u(0x%02X)\n", TrialCount(), kReduce, background, background);
}

void SaveTrials(const std::vector<Trial>& trials) {
    if (!Log_isOpen()) return;
    constexpr const char* kFileName = "TMRoughResult";
    std::string table = "id,idS,idA,scale,angle,shiftX,shiftY,score,valid\n";
    ScoreMap scores(kScalesY.Count(), kAngles.Count());
    for (int id = 0; id < TrialCount(); ++id) {
        const auto [score, shift] = trials[id].value_or(Peak{std::numeric_limits<double>::lowest(), {}});
        table += Format("%d,%d,%d,%G,%G,%d,%d,%G,%d\n", id, ScaleIndex(id), AngleIndex(id), ScaleOf(id), AngleOf(id),
                        shift.x, shift.y, score, trials[id].has_value());
        // The lowest double does not fit into a float, so a failed trial gets the float's own
        // lowest value. The single index runs row by row, which matches the trial numbers: one row
        // per scale.
        scores(id) = trials[id] ? static_cast<float>(score) : std::numeric_limits<float>::lowest();
    }
    DBG_SAVE_TEXT(table, kFileName, {.extension = ".csv", .numbered = true});
    SaveMatchTemplateResultImage(scores, kFileName);
}

/// The best trial, or nothing when one has failed.
std::optional<int> JudgeTrials(const std::vector<Trial>& trials) {
    // Saved before the verdict, so that a run with failed trials leaves its table too.
    SaveTrials(trials);
    Log_checkpoint_();
    const std::optional<int> best = FindBestTrial(trials);
    if (!best) {
        Log_assertionFailed_("false");
        const auto failed = std::ranges::find_if_not(trials, &Trial::has_value);
        Log_printf_("bTemplateMatching[%d]: F\n", static_cast<int>(failed - trials.begin()));
        Log_printf_("%s -> %s\n", kName, GetAlgoResultName(AlgoResult::TM_MISMATCH));
    }
    Log_checkpoint_();
    return best;
}

}  // namespace

/// Sets the vertical scale, the rotation and the shift, and returns the reference's upright paper in CIS pixels.
std::optional<Quad> RefPatchAreaMask::DoRoughAlignmentRefToCISByTemplateMatching() {
    Log_printf_("%s {\n", kName);
    const Stopwatch stopwatch;
    AddMarginToCisAndRefImages();

    std::optional<Quad> roughRect;
    const std::optional<std::vector<Trial>> trials = RunRoughTrials();
    if (const std::optional<int> best = trials ? JudgeTrials(*trials) : std::nullopt) {
        const auto [score, shift] = *(*trials)[*best];
        // Has to be set before GetOriginalScaleFromReduced, which reads it. When no trial wins,
        // the scale, the rotation and the shift keep their earlier values.
        correctScaleY_ = ScaleOf(*best);
        Log_printf_("MaxScore[id:%d score:%G Yscale:%G angle:%G shiftX:%d shiftY:%d]\n", *best, score, correctScaleY_,
                    AngleOf(*best), shift.x, shift.y);
        roughRect = GetOriginalScaleFromReduced(shift, AngleOf(*best));
    }

    // Has to follow GetOriginalScaleFromReduced, which still needs the margins. It also runs after
    // a failure, so the images get back the size they came with.
    DeleteMarginToCisAndRefImages();
    Log_printf_("} %s -> %s (elapsed: %G(s))\n", kName,
                GetAlgoResultName(roughRect ? AlgoResult::SUCCESS : AlgoResult::TM_MISMATCH), stopwatch.Seconds());
    return roughRect;
}

/// Nothing when the reference is larger than the scan.
std::optional<std::vector<Trial>> RefPatchAreaMask::RunRoughTrials() const {
    const uint8_t background = CalcTopBandMeanLevel(refChartImage_);
    LogGrid(background);
    cv::Mat cis = ResizeImage(cisImage_, kReduce);
    cv::Mat templ = ResizeImage(refChartImage_, kReduce);
    // The check sees the template before it is stretched. One of 500 rows passes against a scan of
    // 510, but at scale 1.03 it has 515 rows; that trial fails, and JudgeTrials then returns
    // nothing.
    if (cis.cols < templ.cols || cis.rows < templ.rows) {
        Log_printf_("Error: %s: CISImage is smaller than TemplateImage. (CIS[w:%d h:%d] Template[w:%d h:%d])\n", kName,
                    cis.cols, cis.rows, templ.cols, templ.rows);
        return std::nullopt;
    }
    // Has to come before the stretching, so that every template gets the halo. Both images are
    // reduced copies, and the members stay untouched.
    if (templateChartType_ == TemplateChartType::Colour) WidenEdges(templ, cis);

    Log_checkpoint_();
    const std::vector<cv::Mat> stretched = StretchByEveryScale(templ);
    const cv::Point paperCorner = ScalePoint(CisPaperCorner() + cv::Point(addDotsCis_, addDotsCis_), kReduce);
    const auto rotationOf = [&](int id) { return RotationParam{AngleOf(id), CentreOf(stretched[ScaleIndex(id)])}; };
    const auto turn = [&](int id) { return RotateTemplate(stretched[ScaleIndex(id)], rotationOf(id), background); };
    const auto guess = [&](int id) {
        // The paper starts one margin inside the template: with addDotsRef_ 305 and scale 1, that
        // is 30 reduced pixels. This corner is turned with the template and subtracted from the
        // scan's paper corner, which leaves the template's left-top corner.
        const int margin = Truncate(addDotsRef_ * kReduce * ScaleOf(id));
        return paperCorner - RotatePointAroundCenter({margin, margin}, rotationOf(id));
    };
    std::vector<Trial> trials = MatchTrials(cis, RunTrials(TrialCount(), turn), guess);
    Log_checkpoint_();
    return trials;
}

/// Takes over a match between the reduced images. Its template was stretched by correctScaleY_, margin included.
Quad RefPatchAreaMask::GetOriginalScaleFromReduced(const cv::Point& reducedShift, double roughAngle) {
    constexpr const char* kStep = "RefPatchAreaMask::GetOriginalScaleFromReduced";
    Log_printf_("%s(reducedShift:(%d %d) roughAngle:%G reduce:%G) {\n", kStep, reducedShift.x, reducedShift.y,
                roughAngle, kReduce);
    Log_printf_("addDotsCis_:%d addDotsRef_:%d addDotsCis_-addDotsRef_:%d\n", addDotsCis_, addDotsRef_,
                addDotsCis_ - addDotsRef_);

    const cv::Point refOrigin(addDotsRef_, RoundHalfAwayToInt(addDotsRef_ * correctScaleY_));
    // Goes from the template's corner to its paper's corner, then out of the scan's margin. A
    // reduced shift of (42, 57), a reference margin of 300, a scan margin of 500 and scale 1.01
    // give (420 + 300 - 500, 570 + 303 - 500) = (220, 373).
    const cv::Point shift =
        RoundPointHalfAway(cv::Point2d(reducedShift) / kReduce) + refOrigin - cv::Point(addDotsCis_, addDotsCis_);
    const auto [width, height] = RefPaperSize();
    // The template's margins are equal on opposite sides, so it turned about the paper's centre,
    // and the angle holds for the paper without them. Only the height carries the scale, since the
    // width was not stretched.
    correctChartRot_ = {roughAngle, {width / 2, RoundHalfAwayToInt(height * correctScaleY_) / 2}};
    correctChartShift_ = shift;

    const Quad orgRect = Quad::Of({shift.x, shift.y, shift.x + width, shift.y + height});
    PrintQuad(orgRect, "orgRect");
    Log_printf_("} %s -> orgShift:(%d %d)\n", kStep, shift.x, shift.y);
    return orgRect;
}
