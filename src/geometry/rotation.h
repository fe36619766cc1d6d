// Turns of quads and patch lists about a centre. Angles are in degrees, counter-clockwise.
#pragma once

#include <opencv2/core/types.hpp>

#include "geometry/patchlist.h"
#include "geometry/quad.h"

cv::Matx23d MakeRotationMatrix2x3(double angle, const cv::Point& centre);

/// Truncates the coordinates toward zero, and sorts the corners anew.
Quad RotateQuad(const Quad& quad, double angle, const cv::Point& centre);

void RotatePatchList(VQ::PatchList& list, double angle, const cv::Point& centre);
