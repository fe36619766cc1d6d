/*
 * Draws patches, their sample points and the paper's outline over an image, in place except for
 * the last function, which returns a new picture. DrawPatchOverlay frames the paper and passes the
 * lists one by one to DrawPatchListOverlay, whose bits choose the layers; that in turn uses
 * DrawCentre for patches and DrawSample for sample points. No state is kept between calls, but the
 * order of drawing matters, since later shapes cover earlier ones.
 */
#include "imaging/patchoverlay.h"

#include <array>
#include <opencv2/imgproc.hpp>

#include "geometry/parameters.h"
#include "geometry/rounding.h"
#include "imaging/drawing.h"

namespace {

constexpr int kDotRadius = 8;
constexpr int kRingThickness = 2;
constexpr int kSampleDotRadius = 2;
constexpr int kThinLine = 1;
constexpr int kThickLine = 3;

constexpr Colour kNotSolidColour{0, 192, 255};

/// A rectangle around each sample point.
struct SampleBox {
    // The bit that switches this box on.
    OverlayParts part;
    // Half sizes are in pixels from the sample point, before the box is turned with its list.
    int halfWidth;
    int halfHeight;
    Colour colour;
};

constexpr std::array kSampleBoxes = {
    SampleBox{kOverlaySampleSpots, MmToPixels(1.71), MmToPixels(1.32), {255, 128, 0}},
    SampleBox{kOverlaySampleCells, MmToPixels(1.15), MmToPixels(0.75), {255, 255, 0}},
};

/// From blue for the lowest confidence to red for the highest; grey for none.
Colour ConfidenceColour(int confidence) {
    // Channels are in OpenCV's order: blue, green, red. Confidence 1 takes entry 0, (200, 0, 0),
    // and 5 takes the last entry; 0 or 6 is out of range and gives the grey.
    constexpr Colour kByConfidence[] = {{200, 0, 0}, {180, 180, 0}, {0, 200, 0}, {0, 180, 180}, kColourMarkerRed};
    constexpr Colour kUnrated{80, 80, 80};
    return confidence >= 1 && confidence <= std::ssize(kByConfidence) ? kByConfidence[confidence - 1] : kUnrated;
}

/// The white rim keeps the dot visible on any patch.
void DrawDot(cv::Mat& image, const cv::Point& centre, int radius, const cv::Scalar& colour, int thickness) {
    // The white disc must come first, as it is filled and a pixel larger than the dot. It also
    // whitens the inside of a ring.
    cv::circle(image, centre, radius + 1, kColourWhite, cv::FILLED);
    cv::circle(image, centre, radius, colour, thickness);
}

void DrawCentre(cv::Mat& image, const VQ::PatchList& list, const PatchInfo& patch, OverlayParts parts,
                const cv::Scalar& colour) {
    const cv::Point centre = RoundPointHalfAway(patch.centre);
    // The not-solid mark wins over validity: while its bit is set, such a patch gets a filled
    // diamond of a fixed colour, which shows neither IsValid() nor the confidence.
    if ((parts & kOverlayNotSolidMarks) != 0 && (patch.flags & kPatchNotSolid) != 0) {
        const Quad diamond = {{0, -kDotRadius}, {kDotRadius, 0}, {-kDotRadius, 0}, {0, kDotRadius}};
        cv::circle(image, centre, kDotRadius + 1, kColourWhite, cv::FILLED);
        DrawQuad(image, TransformQuad(diamond, list.TurnedFrameAt(centre)), kNotSolidColour, cv::FILLED);
    } else {
        DrawDot(image, centre, kDotRadius, colour, patch.IsValid() ? cv::FILLED : kRingThickness);
    }
}

void DrawSample(cv::Mat& image, const VQ::PatchList& list, const cv::Point2d& position, OverlayParts parts) {
    for (const SampleBox& box : kSampleBoxes) {
        if ((parts & box.part) == 0) continue;
        // Built around (0, 0), then brought to the sample point by the list's turned frame, so
        // that the box follows a list that lies askew.
        const Quad upright = Quad::Of({-box.halfWidth, -box.halfHeight, box.halfWidth, box.halfHeight});
        DrawQuad(image, TransformQuad(upright, list.TurnedFrameAt(position)), box.colour, kThinLine);
    }
    if ((parts & kOverlaySamplePoints) != 0) {
        cv::circle(image, RoundPointHalfAway(position), kSampleDotRadius, kColourOrange, cv::FILLED);
    }
}

}  // namespace

void DrawPatchMarkers(cv::Mat& image, std::span<const PatchInfo* const> patches) {
    for (const PatchInfo* patch : patches) {
        DrawDot(image, RoundPoint(patch->centre), kDotRadius, kColourMarkerRed,
                patch->IsValid() ? cv::FILLED : kDotRadius);
    }
}

void DrawPatchCenters(cv::Mat& image, const VQ::PatchList& list, int radius) {
    for (const PatchInfo& patch : list.patches) {
        DrawDot(image, RoundPoint(patch.centre), radius, kColourMarkerRed,
                patch.IsValid() ? cv::FILLED : kRingThickness);
    }
}

void DrawPatchQuads(cv::Mat& image, std::span<const PatchInfo> patches, const cv::Scalar& colour) {
    for (const PatchInfo& patch : patches) DrawQuad(image, patch.quad, colour, kThinLine);
}

void DrawPatchListOverlay(cv::Mat& image, const VQ::PatchList& list, OverlayParts parts, const cv::Scalar& centreColour,
                          const std::optional<cv::Scalar>& quadColour) {
    // Outline and quads go first, so that they do not hide the centres and samples.
    if ((parts & kOverlayAreaOutline) != 0) DrawQuad(image, list.rect_, kColourOrange, kThickLine);
    if ((parts & kOverlayPatchQuads) != 0 && quadColour) DrawPatchQuads(image, list.patches, *quadColour);
    if ((parts & kOverlayCentres) != 0) {
        const cv::Scalar colour =
            (parts & kOverlayConfidenceColour) != 0 ? cv::Scalar(ConfidenceColour(list.confidence)) : centreColour;
        for (const PatchInfo& patch : list.patches) DrawCentre(image, list, patch, parts, colour);
    }
    // A list in this mode gets no samples, whatever the bits say.
    if (list.resolutionMode_ == kResolutionSingle) return;
    for (const PatchInfo& patch : list.patches) {
        if (!patch.IsValid()) continue;
        for (const cv::Point2d& offset : list.samples.offsets) DrawSample(image, list, patch.centre + offset, parts);
    }
}

void DrawPatchOverlay(cv::Mat& image, std::span<const VQ::PatchList> lists, const std::optional<Quad>& paper,
                      MeasurableArea measurableArea) {
    if (paper) DrawQuad(image, *paper, kColourBlue, kThickLine);
    if (measurableArea == MeasurableArea::Shown) {
        // Corners are pixel positions, so 2000 columns put the right side at 1999.
        const Quad wholeImage = Quad::Of({0, 0, image.cols - 1, image.rows - 1});
        DrawQuad(image, InsetQuad(paper.value_or(wholeImage)), kColourBlue, kThickLine);
    }
    for (const VQ::PatchList& list : lists) {
        const cv::Scalar colour = ConfidenceColour(list.confidence);
        DrawPatchListOverlay(image, list, kOverlayEverything, colour, colour);
    }
}

cv::Mat DrawPatchOutlinesOnColorImage(const cv::Mat& image, std::span<const VQ::PatchList> lists,
                                      const std::optional<Quad>& paper) {
    // Copying a cv::Mat header shares the pixels, so the clone keeps the caller's image unmarked.
    // A grey input is replaced by a three-channel picture, without which the colours would be
    // lost.
    cv::Mat picture = image.clone();
    if (image.channels() == 1) cv::cvtColor(image, picture, cv::COLOR_GRAY2BGR);
    for (const VQ::PatchList& list : lists) {
        if (paper) DrawQuadOutline(picture, paper->Outline(), kColourBlue, kThinLine);
        DrawPatchCenters(picture, list, kDotRadius);
    }
    return picture;
}
