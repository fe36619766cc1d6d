// The diagnostic picture of the paper's edges.

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "diagnostics/log.h"
#include "geometry/rounding.h"
#include "imaging/debugimage.h"
#include "imaging/drawing.h"
#include "imaging/paperareaextraction.h"

namespace {

struct Dot {
    int radius;
    Colour colour;
};

/// One for each set of points.
constexpr Dot kDots[] = {{5, {160, 160, 255}}, {7, {0, 0, 255}}, {5, {255, 160, 160}}, {7, kColourBlue}};

constexpr Colour kStreakColour{192, 192, 0};
constexpr int kOutlineThickness = 3;

}  // namespace

// Appends, so the calls for both ends, or both sides, gather in one set. With the log closed
// nothing is stored.
void PaperAreaExtraction::NotePoints(PointSet set, const char* edgeName, std::span<const LineFitter::Point> points) {
    if (!Log_isOpen()) return;
    const bool areCandidates = set == kEndCandidates || set == kSideCandidates;
    Log_printf_(areCandidates ? "%sEdge Candidates: %u point(s)\n" : "%sEdge: %u point(s)\n", edgeName,
                static_cast<unsigned>(points.size()));

    const bool isSide = set == kSideCandidates || set == kSidePoints;
    for (const LineFitter::Point& point : points) {
        // A side's points hold y in u and x in v, so u 300, v 40 is drawn at (40, 300).
        edgePoints_[set].push_back(RoundPoint(isSide ? cv::Point2d(point.v, point.u) : cv::Point2d(point.u, point.v)));
    }
}

void PaperAreaExtraction::SavePaperEdgesImage() const {
    if (!Log_isOpen()) return;
    cv::Mat picture = CreateWhitenedColorImage(image_, 1.0F);
    for (const NoiseRange& range : noiseRanges_) {
        // Halved as a double: columns 10 to 13 give 11.5, where both edge lines are then read.
        const double middle = (range.first + range.last) / 2.0;
        // Rounding goes inward, so edges at 20.3 and 899.7 give rows 21 to 899. The clamps hold
        // the bar within the image where a tilted edge line leaves it.
        const int top = std::max(Truncate(std::ceil(topEdge_.line.At(middle))), cisRect_.top);
        const int bottom = std::min(Truncate(std::floor(bottomEdge_.line.At(middle))), cisRect_.bottom);
        DrawRect(picture, {range.first, top, range.last, bottom}, kStreakColour, cv::FILLED);
    }
    // The sets are drawn in enum order, which also picks the entry of kDots. The larger dot of an
    // accepted point covers its candidate's, so a pale dot left showing marks a candidate that was
    // dropped.
    for (unsigned set = 0; set < kPointSetCount; ++set) {
        Log_printf_("nEdgePoints_[%u]: %u\n", set, static_cast<unsigned>(edgePoints_[set].size()));
        for (const cv::Point& point : edgePoints_[set]) {
            cv::circle(picture, point, kDots[set].radius, kDots[set].colour, cv::FILLED, cv::LINE_8);
        }
    }
    DrawQuad(picture, cisPaperRect_, kColourOrange, kOutlineThickness);
    DBG_SAVE_IMAGE_(picture, "PaperEdges");
}
