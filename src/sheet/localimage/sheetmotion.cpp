/*
 * Estimates how the sheet has turned and shifted from pairs of matching points, by a closed
 * least-squares solution. Fit works out a rotation, AdoptRotation decides whether it replaces the
 * one kept from earlier calls, and the shift is then solved for whichever rotation stands.
 */
#include "sheet/localimage/sheetmotion.h"

#include <cmath>

#include "diagnostics/log.h"
#include "geometry/rounding.h"

namespace {

constexpr double kMaxDegrees = 3.0;

double DegreesOf(const cv::Point2d& rotation) { return ToDegrees(std::atan2(rotation.y, rotation.x)); }

}  // namespace

double SheetMotion::Angle() const { return DegreesOf(rotation_); }

void SheetMotion::Fit(std::span<const Displacement> displacements) {
    cv::Point2d sumFrom;
    cv::Point2d sumTo;
    double sumOfDots = 0;
    double sumOfCrosses = 0;
    for (const auto& [from, to] : displacements) {
        sumFrom += from;
        sumTo += to;
        sumOfDots += from.dot(to);
        sumOfCrosses += from.cross(to);
    }

    // Least squares: about the two centroids, (u, v) points along the best rotation.
    const auto n = static_cast<double>(displacements.size());
    // Taking off the product of the sums centres both point sets without a second loop. For (0, 0)
    // to (0, 0) and (100, 0) to (100, 1), u is 10000 - 5000 and v is 100 - 50, a turn of about
    // 0.57 degrees.
    const double u = sumOfDots - sumFrom.dot(sumTo) / n;
    const double v = sumOfCrosses - sumFrom.cross(sumTo) / n;
    Log_printf_(" u:%G v:%G", u, v);
    const double length = std::sqrt(u * u + v * v);
    // One point, or points that all coincide, give no direction, and a length of 0 must not become
    // a divisor.
    if (displacements.size() >= 2 && length > 0) AdoptRotation({u / length, v / length});

    const auto [cos, sin] = rotation_;
    // The shift carries the centroid of the first points, once turned, onto the centroid of their
    // new places. It must follow AdoptRotation, since it depends on the rotation in force.
    correction_ = {cos, -sin, (sumTo.x - cos * sumFrom.x + sin * sumFrom.y) / n,  //
                   sin, cos,  (sumTo.y - sin * sumFrom.x - cos * sumFrom.y) / n};
}

void SheetMotion::AdoptRotation(const cv::Point2d& rotation) {
    const double degrees = DegreesOf(rotation);
    Log_printf_(" degree:%G cos:%G sin:%G\n", degrees, rotation.x, rotation.y);
    if (std::abs(degrees) <= kMaxDegrees) {
        rotation_ = rotation;
    } else {
        Log_puts_("##### Warning: Angle is out of range.  Ignored.\n");
    }
}
