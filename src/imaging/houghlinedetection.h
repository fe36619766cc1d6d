// Finds the nearly horizontal or the nearly vertical straight lines of an edge image.
#pragma once

#include <opencv2/core.hpp>
#include <span>

#include "imaging/houghbin.h"

/// Lines are found as bins of a histogram that is laid out around the centre of the image, so only the detector that
/// found them, before its next image, can turn them into equations.
class HoughLineDetection {
public:
    explicit HoughLineDetection(LineDirection direction) : direction_(direction) {}

    /// The lines of a grey image that is non-zero on edges, by increasing rho. They lie within two degrees of
    /// `baseAngle`, which is in degrees from the detector's direction.
    HoughBins DetectLines(const cv::Mat& linesImg, double baseAngle = 0);

    /// The votes of all edge pixels: a row for each distance, a column for each angle. Full bins stay full.
    cv::Mat1w TransformToHoughHist(const cv::Mat& linesImg, double baseAngle = 0);

    /// One equation for each line, in a frame whose origin is the pixel `interceptOrigin`.
    LineEquations MakeLineEquations(std::span<const HoughBin> lines, const cv::Point2d& interceptOrigin) const;

    LineDirection Direction() const { return direction_; }

    /// The distance index of a line through the centre of the image.
    int CentreRho() const { return OIR_; }

private:
    bool IsHorizontal() const { return direction_ == LineDirection::Horizontal; }

    /// The angle of the normal of the lines in a column of the histogram, in degrees.
    double AngleOf(int theta) const;

    std::vector<cv::Point2d> MakeNormals() const;
    void CastVotes(std::span<const cv::Point2d> points, cv::Point2d normal, int theta, int* votes) const;
    [[gnu::cold]] int ClampStrayVote(const cv::Point2d& point, cv::Point2d normal, int rho, int theta) const;

    LineDirection direction_;
    double baseAngle_ = 0;
    int OX_ = 0;  ///< The centre of the image, from which distances are measured.
    int OY_ = 0;
    int numRho_ = 0;
    int OIR_ = 0;
};
