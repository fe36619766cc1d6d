// The search for the paper's edges. In a point of the top or bottom edge u is x and v is y; on a side it is the
// reverse.

#include <algorithm>

#include "diagnostics/log.h"
#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/fallingedgescanner.h"
#include "imaging/paperareaextraction.h"

namespace {

using Point = LineFitter::Point;
using Points = std::vector<Point>;

// All in pixels.
constexpr int kStepX = 25;  ///< Between the samples along an edge.
constexpr int kSearchHeight = 500;
constexpr int kDyMax = static_cast<int>(gl_dMaxPaperEdgeSlope * kStepX) + 1;  ///< What an edge may climb per sample.
constexpr int kMaxSampleGap = 3 * kStepX;
constexpr double kOutlierTolerance = 12.0;

constexpr size_t kMinPointCount = 2;

/// Of the lines sampled along an edge, the shares that must see the edge for it to be the paper's. Where the backing's
/// noise makes steps of its own, an edge is a chain of them, and few lines agree on it. On a sheet nearly every column
/// sees its top and bottom edges first; a side is sought only in a narrow window, where that noise can also break the
/// paper's step into runs too shallow to count, so that only three quarters of the rows may find it.
constexpr double kMinEndSupport = 0.75;
constexpr double kMinSideSupport = 0.5;

/// How far from its expected place an edge is accepted, in pixels.
struct Window {
    double outward;
    double inward;

    bool Contains(double offset, ScanDirection direction) const {
        const double depth = direction == ScanDirection::Forward ? offset : -offset;
        return -outward <= depth && depth <= inward;
    }
};

constexpr Window kEndWindow{.outward = MmToPixels(0.5), .inward = MmToPixels(2)};
constexpr Window kSideWindow{.outward = 2.0 * kStepX, .inward = 0.5 * kStepX};

/// Where a side is sought, beside the line through the outermost points of the top and bottom edges. Seen through a
/// slit, an end reaches past the side by up to half the slit, where the paper fills enough of it to show its fall.
Window SideWindow(const StepRule& rule) {
    return {.outward = kSideWindow.outward, .inward = std::max(kSideWindow.inward, 0.5 * rule.slit)};
}

unsigned Count(std::span<const Point> points) { return static_cast<unsigned>(points.size()); }

Point MakePoint(double u, double v) { return {u, v}; }

/// The last sample is always `last` itself.
std::vector<int> SamplePositions(int first, int last) {
    std::vector<int> positions;
    for (int position = first; position < last; position += kStepX) positions.push_back(position);
    if (first <= last) positions.push_back(last);
    return positions;
}

/// The first longest run of points whose neighbours differ by at most `maxGap` in `coordinate`.
template <typename OnLonger>
std::span<const Point> LongestRun(std::span<const Point> points, double Point::*coordinate, int maxGap,
                                  OnLonger onLonger) {
    std::span<const Point> longest;
    size_t start = 0;
    for (size_t end = 1; end <= points.size(); ++end) {
        if (end < points.size() && std::abs(points[end].*coordinate - points[end - 1].*coordinate) <= maxGap) continue;
        if (end - start > longest.size()) {
            longest = points.subspan(start, end - start);
            onLonger(longest);
        }
        start = end;
    }
    return longest;
}

std::optional<FittedLine> FitLine(const Points& points) {
    const std::optional<FittedLine> line = LineFitter(points).Fit();
    if (!line) Log_assertionFailed_("false");
    return line;
}

Points WithoutOutliers(const Points& points) {
    LineFitter fitter(points);
    fitter.RemoveOutliers(kOutlierTolerance);
    return fitter.Points();
}

bool HasEnoughPoints(const Points& points, const char* edgeName) {
    if (points.size() >= kMinPointCount) return true;
    Log_printf_("Failed to detect Paper-%s Edge. (Only %u point.)\n", edgeName, Count(points));
    return false;
}

/// Whether `agreeing` of the `sampled` lines along an edge make the share `minSupport`.
bool IsSupported(size_t agreeing, size_t sampled, double minSupport, const char* edgeName) {
    if (static_cast<double>(agreeing) >= minSupport * static_cast<double>(sampled)) return true;
    Log_printf_("Paper-%s Edge is seen by only %u of the %u lines sampled along it.\n", edgeName,
                static_cast<unsigned>(agreeing), static_cast<unsigned>(sampled));
    return false;
}

double TiltInDegrees(const FittedLine& line) { return ToDegrees(std::atan(line.slope)); }

bool IsTiltAcceptable(const FittedLine& line) {
    if (std::abs(line.slope) <= gl_dMaxPaperEdgeSlope) return true;
    Log_printf_("Tilt angle too large: %G(deg)\n", TiltInDegrees(line));
    return false;
}

bool IsBefore(int position, std::optional<int> limit, ScanDirection direction) {
    if (!limit) return true;
    return direction == ScanDirection::Forward ? position < *limit : position > *limit;
}

/// Where the rises of a line stop being the paper's edge: at its first fall, after which a rise ends something dark
/// on the paper, such as a caption. None for a rule of falls.
std::optional<int> EndOfRises(const cv::Mat& image, Axis axis, int line, ScanDirection direction, int maxLength,
                              StepRule rule) {
    if (rule.sense == StepSense::Fall) return std::nullopt;
    rule.sense = StepSense::Fall;
    return FallingEdgeScanner(image, axis, line, direction, maxLength, rule).FindNextLasting();
}

// The top and bottom edges.

Points FindEndCandidates(const cv::Mat& image, ScanDirection direction, const StepRule& rule) {
    Points candidates;
    for (const int x : SamplePositions(0, image.cols - 1)) {
        const std::optional<int> y =
            FallingEdgeScanner(image, Axis::Y, x, direction, kSearchHeight, rule).FindNextLasting();
        const std::optional<int> end = EndOfRises(image, Axis::Y, x, direction, kSearchHeight, rule);
        if (y && IsBefore(*y, end, direction)) candidates.push_back(MakePoint(x, *y));
    }
    return candidates;
}

/// The largest group of candidates at nearly the same height; of equal ones, that nearest to the border.
std::optional<Points> SelectBand(Points candidates, ScanDirection direction) {
    if (candidates.size() < kMinPointCount) {
        Log_printf_("Detection failed: 2 or more points must be detected. (%u points detected.)\n", Count(candidates));
        return std::nullopt;
    }
    const auto depth = [&](const Point& point) { return direction == ScanDirection::Forward ? point.v : -point.v; };
    std::ranges::stable_sort(candidates, {}, depth);
    Log_printf_("maxSlope_:%G kStepX:%d dyMax:%d\n", gl_dMaxPaperEdgeSlope, kStepX, kDyMax);

    const std::span<const Point> band = LongestRun(candidates, &Point::v, kDyMax, [](std::span<const Point>) {});
    if (band.size() < kMinPointCount) {
        Log_printf_("Detection failed: Only %u points in a horizontal band.\n", Count(band));
        return std::nullopt;
    }
    return Points(band.begin(), band.end());
}

std::optional<int> FindStepNearRow(const cv::Mat& image, int x, int expectedY, ScanDirection direction,
                                   const StepRule& rule) {
    FallingEdgeScanner scanner(image, Axis::Y, x, direction, kSearchHeight, rule);
    std::optional<int> nearest;
    while (const std::optional<int> y = scanner.FindNextLasting()) {
        if (!kEndWindow.Contains(*y - expectedY, direction)) continue;
        if (!nearest || std::abs(*y - expectedY) < std::abs(*nearest - expectedY)) nearest = y;
    }
    return nearest;
}

/// Whether the columns sampled between the ends of `points` see `line` first, seen from the border.
bool IsEndSupported(const Points& candidates, const Points& points, const FittedLine& line, int cols,
                    ScanDirection direction, const char* edgeName) {
    const auto isBetween = [&](double x) { return points.front().u <= x && x <= points.back().u; };
    const auto isOnLine = [&](const Point& candidate) {
        return isBetween(candidate.u) && kEndWindow.Contains(candidate.v - line.At(candidate.u), direction);
    };
    const auto sampled = std::ranges::count_if(SamplePositions(0, cols - 1), isBetween);
    return IsSupported(std::ranges::count_if(candidates, isOnLine), sampled, kMinEndSupport, edgeName);
}

/// Looks again, close to `line`, in the columns where something else hid the edge. Leaves the points sorted by x.
void RedetectMissingPoints(Points& points, const FittedLine& line, const cv::Mat& image, ScanDirection direction,
                           const StepRule& rule) {
    Log_puts_("Re-detecting paper-edge points...\n");
    for (const int x : SamplePositions(0, image.cols - 1)) {
        if (std::ranges::find(points, x, &Point::u) != points.end()) continue;
        if (const std::optional<int> y = FindStepNearRow(image, x, RoundHalfAwayToInt(line.At(x)), direction, rule)) {
            points.push_back(MakePoint(x, *y));
            Log_printf_("Additional Paper-Edge Point: (%d %d)\n", x, *y);
        }
    }
    std::ranges::sort(points, {}, &Point::u);
}

/// The longest unbroken stretch of the sorted points: what lies beside it is not on the paper.
Points SelectUnbrokenStretch(std::span<const Point> points) {
    std::span<const Point> run = LongestRun(points, &Point::u, kMaxSampleGap, [](std::span<const Point> longer) {
        Log_printf_("maxPoints:%u Firstx:%G LastX:%G\n", Count(longer), longer.front().u, longer.back().u);
    });
    if (run.size() < kMinPointCount) run = points;
    const auto leftOutliers = static_cast<unsigned>(run.data() - points.data());
    const std::span<const Point> rightOutliers = points.subspan(leftOutliers + run.size());

    if (run.front().u == 0) {
        Log_printf_("LEFT ZEROPOINT ERASE (%G %G) removed.\n", run.front().u, run.front().v);
        run = run.subspan(1);
    }
    for (const Point& point : rightOutliers) Log_printf_("Right outlier (%G %G) removed.\n", point.u, point.v);
    if (leftOutliers > 0) Log_printf_("%u left outlier(s) removed.\n", leftOutliers);
    Log_printf_("points.size(): %u\n", Count(run));
    return {run.begin(), run.end()};
}

// The left and right edges.

/// The rows in which a side is sought: between its ends, within the image.
std::vector<int> SideRows(const cv::Mat& image, const Points& ends) {
    return SamplePositions(std::max(Truncate(ends.front().u), 0), std::min(Truncate(ends.back().u), image.rows - 1));
}

Points FindSideCandidates(const cv::Mat& image, const Points& ends, const FittedLine& expected, ScanDirection direction,
                          const StepRule& rule) {
    Points candidates;
    for (const int y : SideRows(image, ends)) {
        FallingEdgeScanner scanner(image, Axis::X, y, direction, image.cols, rule);
        std::optional<int> x = scanner.FindNextLasting();
        while (x && !SideWindow(rule).Contains(*x - expected.At(y), direction)) x = scanner.FindNextLasting();
        if (x && IsBefore(*x, EndOfRises(image, Axis::X, y, direction, image.cols, rule), direction))
            candidates.push_back(MakePoint(y, *x));
    }
    return candidates;
}

bool PassesNear(const FittedLine& line, const Points& ends, ScanDirection direction, const StepRule& rule) {
    return std::ranges::all_of(
        ends, [&](const Point& end) { return SideWindow(rule).Contains(line.At(end.u) - end.v, direction); });
}

}  // namespace

std::optional<PaperAreaExtraction::EndEdge> PaperAreaExtraction::FindPaperEdgeTB2(End end) {
    constexpr const char* kName = "PaperAreaExtraction::FindPaperEdgeTB2";
    Log_printf_("%s(searchHeight:%d %s) start\n", kName, kSearchHeight, Name(end));
    const std::optional<EndEdge> edge = TraceEndEdge(end);
    Log_printf_("%s(searchHeight:%d %s) -> %s\n", kName, kSearchHeight, Name(end), TrueOrFalse(edge.has_value()));
    return edge;
}

std::optional<PaperAreaExtraction::EndEdge> PaperAreaExtraction::TraceEndEdge(End end) {
    const ScanDirection direction = end == End::Top ? ScanDirection::Forward : ScanDirection::Backward;
    const Points candidates = FindEndCandidates(image_, direction, rule_);
    NotePoints(kEndCandidates, Name(end), candidates);
    const std::optional<Points> band = SelectBand(candidates, direction);
    if (!band) return std::nullopt;

    Points points = WithoutOutliers(*band);
    Log_printf_("RemoveOutliers -> #Points:%u\n", Count(points));
    const std::optional<FittedLine> roughLine = FitLine(points);
    if (!roughLine) return std::nullopt;

    RedetectMissingPoints(points, *roughLine, image_, direction, rule_);
    points = SelectUnbrokenStretch(points);
    if (!HasEnoughPoints(points, Name(end))) return std::nullopt;
    const std::optional<FittedLine> line = FitLine(points);
    if (!line) return std::nullopt;

    const EndEdge edge{*line, {points.front().u, points.front().v}, {points.back().u, points.back().v}, Count(points)};
    Log_printf_("%s Edge[slope:%G(%Gdeg) intercept:%G left:(%G %G) right:(%G %G) N:%u]\n", Name(end), line->slope,
                TiltInDegrees(*line), line->intercept, edge.left.x, edge.left.y, edge.right.x, edge.right.y,
                Count(points));
    if (!IsTiltAcceptable(*line)) return std::nullopt;
    NotePoints(kEndPoints, Name(end), points);
    if (!IsEndSupported(candidates, points, *line, image_.cols, direction, Name(end))) areEdgesSupported_ = false;
    return edge;
}

/// Once the sides have squared the corners, so that both edges reach across the paper's width. One found along only a
/// stretch of that width, such as a caption or a strip on a paper nearly as bright as the backing, cannot place a
/// corner: a side through its end would cut the paper there, and leave what lies beyond it out. Nor can it where the
/// faint steps show no side, which is then taken on the border: the paper would reach from border to border.
void PaperAreaExtraction::JudgeEndsUnderSides() {
    const bool isFaintSideOnBorder = isSideOnBorder_ && rule_.slit >= FallingEdgeScanner::kFaintSlit;
    if (!isSideOnEnds_ && !isFaintSideOnBorder) return;
    for (const End end : {End::Top, End::Bottom}) {
        if (!IsSeenBetweenCorners(end)) areEdgesSupported_ = false;
    }
}

/// An edge taken on the border is not judged.
bool PaperAreaExtraction::IsSeenBetweenCorners(End end) const {
    const EndEdge& edge = end == End::Top ? topEdge_ : bottomEdge_;
    if (edge.pointCount == 0) return true;
    const auto cornerX = [&](const FittedLine& side) {
        return side.At(edge.line.intercept) / (1 - side.slope * edge.line.slope);
    };
    const double first = std::min(edge.left.x, cornerX(leftEdge_));
    const double last = std::max(edge.right.x, cornerX(rightEdge_));
    const auto isBetween = [&](int x) { return first <= x && x <= last; };
    const auto sampled = std::ranges::count_if(SamplePositions(0, image_.cols - 1), isBetween);
    return IsSupported(edge.pointCount, sampled, kMinEndSupport, Name(end));
}

/// Where no side is seen, an edge found along only a stretch of the width may be the top of a caption or a chart.
bool PaperAreaExtraction::IsSeenAcross(End end) const { return !isSideOnBorder_ || IsSeenBetweenCorners(end); }

std::optional<FittedLine> PaperAreaExtraction::FindPaperEdgeLR(Side side) {
    constexpr const char* kName = "PaperAreaExtraction::FindPaperEdgeLR";
    Log_printf_("%s(%s) start\n", kName, Name(side));
    SquareCorners(side);
    const std::optional<FittedLine> line = TraceSideEdge(side);
    Log_printf_("%s(right:%d) -> %s\n", kName, side == Side::Right, TrueOrFalse(line.has_value()));
    return line;
}

/// The paper is a rectangle, so on either side the shorter of the top and bottom edges reaches as far as the longer.
void PaperAreaExtraction::SquareCorners(Side side) {
    cv::Point2d& top = topEdge_.Outermost(side);
    cv::Point2d& bottom = bottomEdge_.Outermost(side);
    const cv::Point2d topFoot = CalcFootOfPerpendicular(topEdge_.left, topEdge_.right, bottom);
    const cv::Point2d bottomFoot = CalcFootOfPerpendicular(bottomEdge_.left, bottomEdge_.right, top);
    Log_printf_("topFoot: (%G %G)\n", topFoot.x, topFoot.y);
    Log_printf_("bottomFoot: (%G %G)\n", bottomFoot.x, bottomFoot.y);

    if (side == Side::Left) {
        if (topFoot.x < top.x) top = topFoot;
        if (bottomFoot.x < bottom.x) bottom = bottomFoot;
        Log_printf_("topEdgeLeft_: (%G %G)\n", top.x, top.y);
        Log_printf_("bottomEdgeLeft_: (%G %G)\n", bottom.x, bottom.y);
    } else {
        if (topFoot.x > top.x) top = topFoot;
        if (bottomFoot.x > bottom.x) bottom = bottomFoot;
        Log_printf_("topEdgeRight_: (%G %G)\n", top.x, top.y);
        Log_printf_("bottomEdgeRight_: (%G %G)\n", bottom.x, bottom.y);
    }
}

std::optional<FittedLine> PaperAreaExtraction::TraceSideEdge(Side side) {
    const ScanDirection direction = side == Side::Left ? ScanDirection::Forward : ScanDirection::Backward;
    const cv::Point2d top = topEdge_.Outermost(side);
    const cv::Point2d bottom = bottomEdge_.Outermost(side);
    const Points ends = {{top.y, top.x}, {bottom.y, bottom.x}};
    const std::optional<FittedLine> expected = FitLine(ends);
    if (!expected) return std::nullopt;

    const Points candidates = FindSideCandidates(image_, ends, *expected, direction, rule_);
    NotePoints(kSideCandidates, Name(side), candidates);
    Points points = WithoutOutliers(candidates);
    NotePoints(kSidePoints, Name(side), points);
    // A side that is not seen joins the ends of the top and bottom edges when both were found and stop short of the
    // border by more than the window. The paper does not reach the border then, and to take that for the side would
    // take the backing beside the paper for paper, and the bare paper for a chart.
    const bool isSeen = HasEnoughPoints(points, Name(side));
    const double border = side == Side::Left ? cisRect_.left : cisRect_.right;
    const auto reachesBorder = [&](const Point& end) { return kSideWindow.Contains(border - end.v, direction); };
    if (!isSeen && (!areEndsFound_ || std::ranges::any_of(ends, reachesBorder))) return std::nullopt;
    std::optional<FittedLine> line = isSeen ? FitLine(points) : expected;
    if (!line) return std::nullopt;

    // A side through the ends of the top and bottom edges rests on those; one of its own, on the rows sampled.
    const bool isOwnLine = isSeen && PassesNear(*line, ends, direction, rule_);
    if (!isOwnLine) {
        if (isSeen)
            Log_puts_(side == Side::Left ? "Left regression line is tilted.\n" : "Right regression line is tilted.\n");
        points = ends;
        line = expected;
    }
    Log_printf_("%s Edge[slope:%G(%Gdeg) intercept:%G top:(%G %G) bottom:(%G %G) N:%u]\n", Name(side), line->slope,
                TiltInDegrees(*line), line->intercept, points.front().v, points.front().u, points.back().v,
                points.back().u, Count(points));
    if (!IsTiltAcceptable(*line)) return std::nullopt;
    if (!isOwnLine) isSideOnEnds_ = true;
    if (isOwnLine && !IsSupported(points.size(), SideRows(image_, ends).size(), kMinSideSupport, Name(side)))
        areEdgesSupported_ = false;
    return line;
}
