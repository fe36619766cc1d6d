/*
 * Replaces the base class's reading of row and column lines with lines computed from the bar and
 * the markers. The column step spreads its lines at the tilt of the chart's left edge; the row
 * step builds the rails and then tilts those columns anew if they do not fit. The column step must
 * therefore run first, or it would overwrite the corrected lines. Without a column count or a
 * marker pair, the step concerned falls back on the base class.
 */
#include "chart/isis/isischartprocessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "diagnostics/log.h"
#include "geometry/rounding.h"

namespace {

constexpr double kAngleTolerance = ToRadians(0.2);

/// The two markers of a pair lie on opposite sides of the bar, so never in one column.
LineEquations MakeLineEquationFromPoints(const std::vector<MarkerPair>& pairs) {
    LineEquations rails;
    for (const auto& [a, b] : pairs) {
        // For a at (10, 100) and b at (110, 102) the slope is -2 / -100 = 0.02 and the intercept
        // (1020 - 11000) / -100 = 99.8, which gives y = 100 again at x = 10.
        rails.push_back({.slope = (a.y - b.y) / (a.x - b.x),
                         .intercept = (b.y * a.x - a.y * b.x) / (a.x - b.x),
                         .direction = LineDirection::Horizontal});
    }
    return rails;
}

/// In radians.
double MeanAngle(const LineEquations& lines) {
    double sum = 0;
    for (const LineEquation& line : lines) sum += line.slope;
    return std::atan(sum / static_cast<double>(lines.size()));
}

/// The mean angle of the rails without the stray ones, of which the first is never one. Nothing when too many stray.
std::optional<double> FindRailAngle(LineEquations rails) {
    constexpr double kMaxStrayShare = 0.3;
    const double maxStrays = kMaxStrayShare * static_cast<double>(rails.size());
    // Each pass drops the rail farthest from the mean. With 10 rails the limit is 3, so two may go
    // and still leave an angle, while dropping a third ends in nullopt. An empty list has a limit
    // of 0 and never reaches the division in MeanAngle.
    for (int strays = 0; strays < maxStrays; ++strays) {
        const double angle = MeanAngle(rails);
        const auto deviation = [&](const LineEquation& rail) { return std::abs(angle - std::atan(rail.slope)); };
        const auto worst = std::ranges::max_element(rails, {}, deviation);
        if (worst == rails.begin() || deviation(*worst) <= kAngleTolerance) return angle;
        rails.erase(worst);
    }
    return std::nullopt;
}

bool CheckLinesPerpendicular(double railAngle, const LineEquations& columns) {
    constexpr double kRightAngle = std::numbers::pi / 2;
    const double between = std::abs(std::abs(railAngle) - std::abs(MeanAngle(columns) + kRightAngle));
    return std::abs(between - kRightAngle) < kAngleTolerance;
}

void PrintCount(const char* name, size_t count, SourceLocation where = {}) {
    Log_location_(where);
    Log_printf_("%s[%zu]\n", name, count);
}

}  // namespace

AlgoResult iSisChartProcessor::VerticalLineRecognition() {
    constexpr const char* kName = "SetVerticalLine";
    if (isisChart_.NumColsAsDef < 1) return ChartProcessorBase::VerticalLineRecognition();
    if (isisChart_.bar.width <= 0) return AlgoResult::FAILURE;

    Log_printf_("%s(lineEqList[%zu]) start\n", kName, measLineEqList_.size());
    const auto& [lt, rt, lb, rb] = chart_.quad;
    // In x per y, the form that column lines use. Equal heights would divide by zero, so they
    // count as upright.
    const double slope = lt.y != lb.y ? static_cast<double>(lt.x - lb.x) / (lt.y - lb.y) : 0;
    measLineEqList_ = SpreadColumnLines((lt.x + rb.x) / 2.0, 0, slope);
    Log_printf_("%s -> %s (lineEqList[%zu])\n", kName, GetAlgoResultName(AlgoResult::SUCCESS), measLineEqList_.size());
    return AlgoResult::SUCCESS;
}

AlgoResult iSisChartProcessor::HorizontalLineRecognition() {
    const MarkerPairing pairing = PairMarkers();
    if (pairing.pairs.empty()) {
        ChartProcessorBase::HorizontalLineRecognition();
        Log_location_();
        PrintLineEquations(railLineEqList_, "railLineEqList_");
    } else {
        PrintCount("posMarkerPairList", pairing.pairs.size());
        railLineEqList_ = MakeLineEquationFromPoints(pairing.pairs);
        PrintCount("railLineEqList_", railLineEqList_.size());
        AdjustRailCount(railLineEqList_, pairing.spacing.interval);
        PrintCount("railLineEqList_", railLineEqList_.size());
    }
    if (isisChart_.NumColsAsDef > 0) AlignColumnLinesToRails();
    return AlgoResult::SUCCESS;
}

void iSisChartProcessor::AdjustRailCount(LineEquations& rails, double meanRailInterval) {
    AdjustIsisHorizontalLineCount(isisChart_, rails, meanRailInterval);
}

MarkerPairing iSisChartProcessor::PairMarkers() const {
    Log_printf_("%s(ChartID:%u) start\n", "MakePairPosMarker", chart_.id);
    MarkerPairing pairing = MakePairPosMarker(isisChart_.markers);
    const std::string report =
        Format("MakePairPosMarker -> %s (#Pairs:%zu)\n", GetAlgoResultName(pairing.Result()), pairing.pairs.size());
    Log_puts_(report.c_str());
    Log_location_();
    Log_puts_(report.c_str());
    return pairing;
}

void iSisChartProcessor::AlignColumnLinesToRails() {
    const std::optional<double> railAngle = FindRailAngle(railLineEqList_);
    if (!railAngle || CheckLinesPerpendicular(*railAngle, measLineEqList_)) return;
    const Quad& bar = isisChart_.bar.quad;
    // A column's slope is x per y, so the perpendicular to a rail of slope m has slope -m. The
    // angle stands in for its tangent, which is nearly the same for a small tilt.
    measLineEqList_ = SpreadColumnLines((bar.lb.x + bar.rb.x) / 2.0, chart_.quad.lt.y, -*railAngle);
}

LineEquations iSisChartProcessor::SpreadColumnLines(double centreX, double y, double slope) const {
    const int count = isisChart_.NumColsAsDef;
    const double pitch = static_cast<double>(isisChart_.bar.width) / count;
    // With a bar width of 400, 4 columns and a centre of 500, the pitch is 100 and the lines cross
    // row `y` at 350, 450, 550 and 650. Both callers make sure that the count is at least 1.
    const double firstX = centreX - (count - 1) * pitch / 2;
    LineEquations columns;
    for (int i = 0; i < count; ++i) {
        columns.push_back(
            {.slope = slope, .intercept = firstX + i * pitch - y * slope, .direction = LineDirection::Vertical});
    }
    return columns;
}
