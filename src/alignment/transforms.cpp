/*
 * Builds the 3 x 3 matrices for turning, shifting and scaling, and applies such matrices to
 * points, chart corners and patch lists. Every mapping of a single point goes through
 * TransformPoint2dByMatrix in floating point; the integer variants differ only in how they round
 * its result.
 */
#include "alignment/transforms.h"

#include "geometry/rotation.h"
#include "geometry/rounding.h"

cv::Matx33d MakeRotationMatrix3x3(const RotationParam& rotation) {
    // The bottom row 0 0 1 makes the 2 x 3 matrix square, so that it can be multiplied with the
    // others.
    const cv::Matx23d m = MakeRotationMatrix2x3(rotation.rotAngle, rotation.rotCenter);
    return {m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), 0, 0, 1};
}

cv::Matx33d MakeTranslationMatrix3x3(const cv::Point2d& shift) { return {1, 0, shift.x, 0, 1, shift.y, 0, 0, 1}; }

cv::Matx33d MakeScaleMatrix3x3(double scaleX, double scaleY) { return cv::Matx33d::diag({scaleX, scaleY, 1}); }

cv::Point2d TransformPoint2dByMatrix(const cv::Point2d& point, const cv::Matx33d& m) {
    const cv::Vec3d mapped = m * cv::Vec3d(point.x, point.y, 1);
    // An affine matrix leaves the third coordinate at 1; only a homography needs the division.
    return {mapped[0] / mapped[2], mapped[1] / mapped[2]};
}

cv::Point TransformPoint2iByMatrix(const cv::Point& point, const cv::Matx33d& m) {
    return TruncatePoint(TransformPoint2dByMatrix(point, m));
}

cv::Point RotatePointAroundCenter(const cv::Point& point, const RotationParam& rotation) {
    return RoundPointHalfAway(TransformPoint2dByMatrix(point, MakeRotationMatrix3x3(rotation)));
}

RectPatch TransformRectPatch(const RectPatch& rect, const cv::Matx33d& m) {
    const auto map = [&](const cv::Point& corner) { return RoundPointHalfAway(TransformPoint2dByMatrix(corner, m)); };
    return {map(rect.lt), map(rect.rt), map(rect.lb), map(rect.rb)};
}

void TransformPatchList(VQ::PatchList& list, const cv::Matx33d& m) {
    for (PatchInfo& patch : list.patches) {
        patch.quad = TransformQuadByHomography(patch.quad, m);
        patch.centre = TransformPoint2dByMatrix(patch.centre, m);
    }
    // Comes after the loop, because the measurements must see the moved patches.
    list.CalcGeometry();
}
