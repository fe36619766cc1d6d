#include "imaging/paperareaextraction.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/fallingedgescanner.h"
#include "imaging/utilfuncs.h"

namespace {

/// Where a line y(x) meets a line x(y).
std::optional<cv::Point> Intersect(const FittedLine& horizontal, const FittedLine& vertical) {
    const double divisor = 1 - vertical.slope * horizontal.slope;
    if (divisor == 0) return std::nullopt;
    return RoundPointHalfAway(
        {vertical.At(horizontal.intercept) / divisor, horizontal.At(vertical.intercept) / divisor});
}

/// The quantile `share` of each column of a CV_8UC1 image whose columns are sorted, between its two nearest rows. The
/// rows are placed where Blom (1958) expects the order statistics of a normal sample, so that the quantile of so few
/// lines is that of the distribution.
cv::Mat1f ColumnQuantile(const cv::Mat& sorted, double share) {
    const double lastRow = sorted.rows - 1;
    const double position = std::clamp(share * (sorted.rows + 0.25) + 0.375 - 1, 0.0, lastRow);
    const int below = Truncate(position);
    const int above = std::min(below + 1, sorted.rows - 1);
    cv::Mat1f quantile;
    cv::addWeighted(sorted.row(below), above - position, sorted.row(above), 1 - (above - position), 0, quantile,
                    CV_32F);
    return quantile;
}

/// The noise of the lines of `lead` in each column, by the distance from its lower quartile to its median.
double ColumnSpread(const cv::Mat& lead) {
    constexpr double kQuartileDepth = 0.6745;  // below the median of a normal distribution, in standard deviations
    cv::Mat sorted;
    cv::sort(lead, sorted, cv::SORT_EVERY_COLUMN | cv::SORT_ASCENDING);
    return cv::mean(ColumnQuantile(sorted, 0.5) - ColumnQuantile(sorted, 0.25))[0] / kQuartileDepth;
}

/// The difference in gain between neighbouring elements of the sensor that the lines of `lead` show, beyond what their
/// noise of `noise` a pixel makes of it. Their mean in each column keeps the element's gain; a neighbour's differs from
/// it by the difference in gain, and by the noise of the two means.
double GainStep(const cv::Mat& lead, double noise) {
    constexpr double kMedianDepth = 0.6745;  // of the absolute value of a normal variable, in standard deviations
    cv::Mat1f means;
    cv::reduce(lead, means, 0, cv::REDUCE_AVG, CV_32F);
    if (means.cols < 2) return 0;
    const cv::Mat1f steps = cv::abs(means.colRange(1, means.cols) - means.colRange(0, means.cols - 1));
    std::vector<float> sizes(steps.begin(), steps.end());
    std::ranges::nth_element(sizes, sizes.begin() + std::ssize(sizes) / 2);
    const double spread = sizes[sizes.size() / 2] / kMedianDepth;
    const double noiseOfMeans = noise * std::sqrt(2.0 / lead.rows);
    return std::sqrt(std::max(spread * spread - noiseOfMeans * noiseOfMeans, 0.0));
}

/// The noise of a mean of `slit` neighbouring columns of `lead`.
double SlitNoise(const cv::Mat& lead, double noise, int slit) {
    // A mean of the slit's columns has the noise of a pixel over the slit's root where neighbouring columns are
    // independent, and more where they share their noise, as a column repaired from its neighbours does. Its spread
    // shows that, but not the brighter half of its pixels' noise where the backing clips it at white.
    cv::Mat1f means;
    lead.convertTo(means, CV_32F);
    cv::blur(means, means, {slit, 1}, {-1, -1}, cv::BORDER_REPLICATE);
    return std::max(noise / std::sqrt(slit), ColumnSpread(means));
}

void FillWhite(cv::Mat& image, const std::vector<cv::Point>& outline) {
    cv::fillConvexPoly(image, outline, kWhite, cv::LINE_8);
}

}  // namespace

AlgoResult PaperAreaExtraction::Exec(const cv::Mat& grey) {
    CV_Assert(grey.type() == CV_8UC1);
    *this = {};
    image_ = grey;
    cisRect_ = Bounds::Of({{}, grey.size()});

    const ResultScope scope("PaperAreaExtraction::Exec");
    Log_printf_("Max Paper Tilt: gl_nAnglePaper:%d(deg) gl_dMaxPaperEdgeSlope:%G\n", gl_nAnglePaper,
                gl_dMaxPaperEdgeSlope);
    ChooseSlit();
    const AlgoResult result = CalcCisPaperRect();
    if (result == AlgoResult::SUCCESS) {
        CorrectPaperVLineNoise();
        SavePaperEdgesImage();
    }
    return scope.Return(result);
}

/// From the spread of each column over the first lines of the scan, which show the backing there: the distance from its
/// lower quartile to its median. The backing lies so close to white that the brighter half of its noise is clipped at
/// 255 where the sensor is loud, and would look smaller than it is; the darker half is whole. A column's own gain drops
/// out, and a dead line among the lines moves the quartile by less than one of them.
void PaperAreaExtraction::ChooseSlit() {
    constexpr int kLeadRows = 16;
    if (image_.rows < 2) return;
    const cv::Mat lead = image_.rowRange(0, std::min(kLeadRows, image_.rows));
    const double noise = ColumnSpread(lead);
    rule_.slit = FallingEdgeScanner::SlitFor(noise);
    const double faintSlitNoise = SlitNoise(lead, noise, FallingEdgeScanner::kFaintSlit);
    const double wideSlitNoise = SlitNoise(lead, noise, FallingEdgeScanner::kWideSlit);
    const double gainStep = GainStep(lead, noise);
    fainterRules_ = {
        {.slit = FallingEdgeScanner::kFaintSlit, .minDrop = FallingEdgeScanner::FaintestDropFor(faintSlitNoise)},
        {.slit = FallingEdgeScanner::kWideSlit,
         .minDrop = FallingEdgeScanner::WideDropFor(wideSlitNoise, 0),
         .minDropAlongRow = FallingEdgeScanner::WideDropFor(wideSlitNoise, gainStep)}};
    Log_printf_(
        "Noise of the backing: %G(levels) slit:%d, through the faint slit: %G(levels), through the wide slit: "
        "%G(levels), gain step: %G(levels)\n",
        noise, rule_.slit, faintSlitNoise, wideSlitNoise, gainStep);
}

AlgoResult PaperAreaExtraction::CalcCisPaperRect() {
    FindEdges();
    for (const StepRule& fainter : fainterRules_) {
        if (areEdgesSupported_ || !TakeFainterSteps(fainter)) break;
        FindEdgesAfresh();
        // A paper brighter than the backing rises from it instead.
        if (!areEdgesSupported_) {
            Log_puts_("Paper edges not told from the backing: seeking rising steps\n");
            rule_.sense = StepSense::Rise;
            FindEdgesAfresh();
        }
    }

    const auto lt = Intersect(topEdge_.line, leftEdge_);
    const auto rt = Intersect(topEdge_.line, rightEdge_);
    const auto lb = Intersect(bottomEdge_.line, leftEdge_);
    const auto rb = Intersect(bottomEdge_.line, rightEdge_);
    if (!lt || !rt || !lb || !rb) return AlgoResult::PAPERLINE_IS_INVALID;

    cisPaperRect_ = {*lt, *rt, *lb, *rb};
    PrintQuad(cisPaperRect_, "CisPaperRect:");
    return AlgoResult::SUCCESS;
}

void PaperAreaExtraction::FindEdges() {
    const auto borderAt = [](double x) { return FittedLine{.intercept = x}; };
    FindEndEdges();
    const auto left = FindPaperEdgeLR(Side::Left);
    const auto right = FindPaperEdgeLR(Side::Right);
    leftEdge_ = left.value_or(borderAt(cisRect_.left));
    rightEdge_ = right.value_or(borderAt(cisRect_.right));
    isSideOnBorder_ = !left || !right;
    JudgeEndsUnderSides();
}

void PaperAreaExtraction::FindEdgesAfresh() {
    areEdgesSupported_ = true;
    isSideOnEnds_ = false;
    edgePoints_ = {};
    FindEdges();
}

void PaperAreaExtraction::FindEndEdges() {
    const std::optional<EndEdge> top = FindPaperEdgeTB2(End::Top);
    const std::optional<EndEdge> bottom = FindPaperEdgeTB2(End::Bottom);

    areEndsFound_ = top && bottom;
    // The scan starts and ends on the backing, so a paper whose top and bottom edges are both unseen is no darker than
    // the backing: the border would take the backing for paper.
    if (!top && !bottom) {
        Log_puts_("Neither the top nor the bottom edge is seen: the paper cannot be told from the backing.\n");
        areEdgesSupported_ = false;
    }
    // A missing edge runs parallel to the other one.
    topEdge_ = top ? *top : EdgeOnBorder(End::Top, bottom ? bottom->line.slope : 0);
    bottomEdge_ = bottom ? *bottom : EdgeOnBorder(End::Bottom, top ? top->line.slope : 0);
}

/// A paper nearly as bright as the backing falls from it by less than a step's least drop, so that its edges are seen
/// in a few lines or none; through a wider slit, fainter steps stand above the noise. Returns false where the noise
/// leaves no fainter step to take.
bool PaperAreaExtraction::TakeFainterSteps(const StepRule& fainter) {
    if (fainter.minDrop >= rule_.minDrop) return false;
    rule_ = fainter;
    Log_printf_("Paper edges not told from the backing: seeking steps of %G levels, %G along a row, through %d lines\n",
                rule_.minDrop, rule_.minDropAlongRow.value_or(rule_.minDrop), rule_.slit);
    return true;
}

/// The line of the given slope across the whole image that touches the border with its outer end.
PaperAreaExtraction::EndEdge PaperAreaExtraction::EdgeOnBorder(End end, double slope) const {
    const double rise = std::abs((cisRect_.right - cisRect_.left) * slope);
    const double outerY = end == End::Top ? cisRect_.top : cisRect_.bottom;
    const double innerY = end == End::Top ? outerY + rise : outerY - rise;
    const bool touchesAtLeft = end == End::Top ? slope >= 0 : slope <= 0;
    const double leftY = touchesAtLeft ? outerY : innerY;
    const double rightY = touchesAtLeft ? innerY : outerY;
    return {.line = {.slope = slope, .intercept = leftY},
            .left = cv::Point2d(cisRect_.left, RoundHalfAway(leftY)),
            .right = cv::Point2d(cisRect_.right, RoundHalfAway(rightY)),
            .pointCount = 0};
}

void PaperAreaExtraction::CorrectPaperVLineNoise() {
    const StepScope scope("PaperAreaExtraction::CorrectPaperVLineNoise");
    PrintQuad(cisPaperRect_, "cisPaperRect_");
    const NoiseRanges topRanges = DetectVLineNoiseRanges(End::Top);
    const NoiseRanges bottomRanges = DetectVLineNoiseRanges(End::Bottom);
    noiseRanges_ = MergeNoiseRanges(topRanges, bottomRanges);
    InterpolateNoiseColumns(image_, noiseRanges_);
}

/// Looks at the rows just inside an edge, where the paper is plain. Inside a caption's or a chart's top the edges of
/// its print would pass for streaks, and be smeared down the whole scan.
NoiseRanges PaperAreaExtraction::DetectVLineNoiseRanges(End end) const {
    if (!IsSeenAcross(end)) {
        Log_printf_("Paper-%s Edge is not seen across the paper: no streaks are sought inside it.\n", Name(end));
        return {};
    }
    const bool isTop = end == End::Top;
    const int left = std::max((isTop ? cisPaperRect_.lt : cisPaperRect_.lb).x, cisRect_.left);
    const int right = std::min((isTop ? cisPaperRect_.rt : cisPaperRect_.rb).x, cisRect_.right);
    PrintRect(cisRect_, "cisRect_");
    Log_printf_("left:%d right:%d width:%d\n", left, right, right - left);

    std::vector<StepCounts> counts;
    for (int x = left; x < right; ++x) {
        const int firstRow =
            isTop ? std::max(Truncate(std::ceil(topEdge_.line.At(x))), cisRect_.top)
                  : std::min(Truncate(std::floor(bottomEdge_.line.At(x))), cisRect_.bottom) - (kVLineRowCount - 1);
        counts.push_back(CountSteps(image_, x, firstRow));
    }
    Log_printf_("\nPaper-%s VLine noise pixel counts:\n", Name(end));
    DumpVLineNoiseCounts(counts, left);
    return FindNoiseRanges(counts, left);
}

void PaperAreaExtraction::FillOutsidePaper(cv::Mat& image) const {
    const auto at = [](const FittedLine& line, int u) { return RoundHalfAwayToInt(line.At(u)); };
    const auto fillToRow = [&](int y, const FittedLine& edge) {
        const int left = cisRect_.left;
        const int right = cisRect_.right;
        FillWhite(image, {{left, y}, {right, y}, {right, at(edge, right)}, {left, at(edge, left)}});
    };
    const auto fillToColumn = [&](int x, const FittedLine& edge) {
        const int top = cisRect_.top;
        const int bottom = cisRect_.bottom;
        FillWhite(image, {{x, top}, {x, bottom}, {at(edge, bottom), bottom}, {at(edge, top), top}});
    };
    fillToRow(cisRect_.top, topEdge_.line);
    fillToRow(cisRect_.bottom, bottomEdge_.line);
    fillToColumn(cisRect_.left, leftEdge_);
    fillToColumn(cisRect_.right, rightEdge_);
}
