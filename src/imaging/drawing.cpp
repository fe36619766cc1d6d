/*
 * Draws shapes into the caller's image with OpenCV, and makes the lightened copy on which they
 * stand out. Quads go through DrawQuadOutline unless they are filled, and a dashed line is a chain
 * of plain lines.
 */
#include "imaging/drawing.h"

#include <opencv2/imgproc.hpp>

#include "geometry/rounding.h"
#include "imaging/utilfuncs.h"

cv::Mat CreateWhitenedColorImage(const cv::Mat& image, float contrast) {
    if (image.type() != CV_8UC1 && image.type() != CV_8UC3) CV_Error(cv::Error::StsAssert, "false");
    cv::Mat colour;
    if (image.channels() == 1) {
        cv::cvtColor(image, colour, cv::COLOR_GRAY2BGR);
    } else {
        colour = image.clone();
    }
    // White stays white and darker levels move towards it: with a contrast of 0.25, 0 becomes 191
    // and 100 becomes 216.
    if (contrast > 0 && contrast < 1) colour.convertTo(colour, CV_8U, contrast, (1.0 - contrast) * kWhite);
    return colour;
}

void DrawQuadOutline(cv::Mat& image, const std::array<cv::Point, 4>& outline, const cv::Scalar& colour, int thickness) {
    for (size_t i = 0; i < outline.size(); ++i) {
        cv::line(image, outline[i], outline[(i + 1) % outline.size()], colour, thickness);
    }
}

void DrawQuad(cv::Mat& image, const Quad& quad, const cv::Scalar& colour, int thickness) {
    const std::array<cv::Point, 4> outline = quad.Outline();
    if (thickness == cv::FILLED) {
        cv::fillPoly(image, std::vector<std::vector<cv::Point>>{{outline.begin(), outline.end()}}, colour);
    } else {
        DrawQuadOutline(image, outline, colour, thickness);
    }
}

void DrawRect(cv::Mat& image, const Bounds& bounds, const cv::Scalar& colour, int thickness) {
    cv::rectangle(image, {bounds.left, bounds.top}, {bounds.right, bounds.bottom}, colour, thickness);
}

void DrawDashedLine(cv::Mat& image, const cv::Point& from, const cv::Point& to, const cv::Scalar& colour,
                    const DashPattern& pattern) {
    const auto draw = [&](const cv::Point2d& start, const cv::Point2d& end, const cv::Scalar& lineColour) {
        cv::line(image, RoundPointHalfAway(start), RoundPointHalfAway(end), lineColour);
    };
    const double dashLength = pattern.period * pattern.dashRatio;
    // No gap is left, so one solid line does. A period of 0 ends here too, before the division by
    // it.
    if (pattern.period - dashLength <= 0) return draw(from, to, colour);

    const double length = cv::norm(to - from);
    cv::Point2d position = from;
    // Over 25 pixels with a period of 10 and a ratio of 0.6, dashes cover 0-6 and 10-16, and the
    // rest from 20 to 25 is drawn solid after the loop. Equal end points give no rounds, so
    // nothing is divided by a zero length.
    for (int remaining = Truncate(length / pattern.period); remaining > 0; --remaining) {
        const cv::Point2d direction = cv::Point2d(to - from) / length;
        const cv::Point2d dashEnd = position + dashLength * direction;
        draw(position, dashEnd, colour);
        // The position is kept unrounded, so rounding to pixels does not add up along the line.
        position += pattern.period * direction;
        if (pattern.gapColour) draw(dashEnd, position, *pattern.gapColour);
    }
    if (position != cv::Point2d(to)) draw(position, to, colour);
}
