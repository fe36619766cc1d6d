/*
 * Fits a line from running weighted sums, which are kept in step with the list of points: adding a
 * point adds its share, removing it subtracts the same share. A fit therefore costs the same for
 * any number of points. Outliers go one at a time with a new fit before each, because a bad point
 * pulls the line towards itself and so distorts the errors of the others.
 */
#include "imaging/linefitter.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/log.h"

namespace {

constexpr size_t kMinPointCount = 2;

}  // namespace

LineFitter::LineFitter(const std::vector<Point>& points) {
    for (const Point& point : points) AddPoint(point);
}

void LineFitter::AddPoint(const Point& point) {
    points_.push_back(point);
    Accumulate(point, point.weight);
}

bool LineFitter::RemovePointByIndex(unsigned index) {
    const bool exists = index < points_.size();
    if (exists) {
        Point& point = points_[index];
        Accumulate(point, -point.weight);
        Log_printf_("Point(id:%u u:%G v:%G w:%G) removed.\n", 0, point.u, point.v, point.weight);
        // `point` refers to the slot itself, so its share must be subtracted and its values logged
        // before the last point overwrites it.
        point = points_.back();
        points_.pop_back();
    }
    Log_printf_("%s(%u) -> %s\n", "LineFitter::RemovePointByIndex", index, TrueOrFalse(exists));
    return exists;
}

void LineFitter::Accumulate(const Point& point, double weight) {
    // Rounding must not make a sum of squares negative when a point is taken out again.
    sums_.weight = std::max(sums_.weight + weight, 0.0);
    sums_.uu = std::max(sums_.uu + weight * point.u * point.u, 0.0);
    sums_.u += weight * point.u;
    sums_.v += weight * point.v;
    sums_.uv += weight * point.u * point.v;
}

std::optional<FittedLine> LineFitter::Fit() const {
    // This is zero when all points share one u, where no slope exists: two points of weight 1 at u
    // = 3 give 18 * 2 - 6 * 6 = 0.
    const double determinant = sums_.uu * sums_.weight - sums_.u * sums_.u;
    if (points_.size() < kMinPointCount || determinant == 0) return std::nullopt;
    return FittedLine{.slope = (sums_.uv * sums_.weight - sums_.u * sums_.v) / determinant,
                      .intercept = (sums_.uu * sums_.v - sums_.u * sums_.uv) / determinant};
}

unsigned LineFitter::RemoveOutliers(double tolerance) {
    constexpr const char* kName = "LineFitter::RemoveOutliers";
    Log_printf_("%s(tolerance:%G) start (#Points:%u)\n", kName, tolerance, static_cast<unsigned>(points_.size()));
    unsigned outliers = 0;
    while (points_.size() > kMinPointCount && RemoveWorstPoint(tolerance)) ++outliers;
    Log_printf_("%s(tolerance:%G) -> #Outliers:%u #Survivors:%u\n", kName, tolerance, outliers,
                static_cast<unsigned>(points_.size()));
    return outliers;
}

bool LineFitter::RemoveWorstPoint(double tolerance) {
    const std::optional<FittedLine> line = Fit();
    if (!line) return false;

    double maxError = 0;
    int worst = -1;
    for (int index = 0; const Point& point : points_) {
        // The error is measured along v, not at right angles to the line, and the weight of the
        // point does not scale it.
        const double error = std::abs(point.v - line->At(point.u));
        if (error > maxError) {
            maxError = error;
            worst = index;
        }
        ++index;
    }
    Log_printf_("MaxError:%G (index:%d)\n", maxError, worst);
    // `worst` is still -1 if no error exceeds 0; with a tolerance of 0 or more, that case returns
    // here before the index is used.
    if (maxError <= tolerance) return false;

    const bool removed = RemovePointByIndex(worst);
    return LOG_ASSERT(removed);
}
