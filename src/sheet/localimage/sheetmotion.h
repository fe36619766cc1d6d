// The shift and turn of the sheet since its first scan. The estimate of one band is the prediction for the next, so
// the search stays small however far the sheet drifts.
#pragma once

#include <opencv2/core.hpp>
#include <span>

#include "geometry/quad.h"

/// A point of the first scan and its place in a band, in CIS pixels.
struct Displacement {
    cv::Point2d from;
    cv::Point2d to;
};

class SheetMotion {
public:
    /// From the first scan to the sheet as it lies now.
    const cv::Matx23d& Correction() const { return correction_; }
    cv::Point2d OffsetAt(const cv::Point2d& point) const { return TransformPoint(point, correction_) - point; }

    /// Degrees, clockwise.
    double Angle() const;

    /// Takes the rigid motion that fits at least one displacement best. When they give no turn, or one too large to
    /// believe, the previous turn stays.
    void Fit(std::span<const Displacement> displacements);

private:
    void AdoptRotation(const cv::Point2d& rotation);

    cv::Point2d rotation_{1, 0};  ///< Cosine and sine.
    cv::Matx23d correction_ = cv::Matx23d::eye();
};
