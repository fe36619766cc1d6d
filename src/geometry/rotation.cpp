/*
 * Turns quads and patch lists with one shared matrix of scale 1, so that sizes change by no more
 * than the rounding of coordinates.
 */
#include "geometry/rotation.h"

#include <opencv2/imgproc.hpp>

cv::Matx23d MakeRotationMatrix2x3(double angle, const cv::Point& centre) {
    return cv::getRotationMatrix2D_(centre, angle, 1.0);
}

Quad RotateQuad(const Quad& quad, double angle, const cv::Point& centre) {
    return SortQuadCorners(TransformQuad(quad, MakeRotationMatrix2x3(angle, centre)));
}

void RotatePatchList(VQ::PatchList& list, double angle, const cv::Point& centre) {
    list.Transform(MakeRotationMatrix2x3(angle, centre));
}
