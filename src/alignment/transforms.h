// Points and patch lists under 3 x 3 transforms, and the transforms from which an alignment is composed.
#pragma once

#include <opencv2/core.hpp>

#include "geometry/patchlist.h"

/// The corners of one chart area, in the pixels of the reference or of the scan.
using RectPatch = Quad;

struct RotationParam {
    double rotAngle = 0;  ///< Degrees, counter-clockwise.
    cv::Point rotCenter;
};

cv::Matx33d MakeRotationMatrix3x3(const RotationParam& rotation);
cv::Matx33d MakeTranslationMatrix3x3(const cv::Point2d& shift);
cv::Matx33d MakeScaleMatrix3x3(double scaleX, double scaleY);

cv::Point2d TransformPoint2dByMatrix(const cv::Point2d& point, const cv::Matx33d& m);

/// Truncates toward zero.
cv::Point TransformPoint2iByMatrix(const cv::Point& point, const cv::Matx33d& m);

/// Rounds half away from zero.
cv::Point RotatePointAroundCenter(const cv::Point& point, const RotationParam& rotation);

/// Rounds half away from zero. Each corner keeps its name: sorting them by x, as TransformQuadByHomography does, would
/// mix up those of a tall, narrow area that leans by more than its width.
RectPatch TransformRectPatch(const RectPatch& rect, const cv::Matx33d& m);

/// Maps the centre and the corners of every patch, and measures the list anew.
void TransformPatchList(VQ::PatchList& list, const cv::Matx33d& m);
