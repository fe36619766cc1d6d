/*
 * Holds a sheet in two forms that come from the same artwork: an image at 300 dpi and the exact
 * shapes. For the image, PrintAll sums ink in a 16-bit layer and then converts it to grey levels
 * once. ReadAt does not use the image but samples the shapes, so its readings are free of pixel
 * rounding and paper grain.
 */
#include "simulator/sheet/printedsheet.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace sim {
namespace {

constexpr int kBlackLevel = 15;

/// How much ink lies on each pixel. Shapes add to it, so no paper shines through where two of them share a pixel.
using InkLayer = cv::Mat1w;
// At 16320 for full ink, a 16-bit pixel holds four full layers before it saturates.
constexpr double kFullInk = 255 * 64;

/// The share of the pixel `index` that lies between `from` and `to`.
double Overlap(int index, double from, double to) {
    // Negative for a pixel outside the range, so callers must pass only pixels that touch it. A
    // patch from 236.22 to 330.71 covers 0.78 of pixel 236 and 0.71 of pixel 330.
    return std::min<double>(index + 1, to) - std::max<double>(index, from);
}

double SampleCoverage(const Shape& shape, int x, int y) {
    constexpr int kSamples = 4;
    int hits = 0;
    for (int row = 0; row < kSamples; ++row) {
        for (int col = 0; col < kSamples; ++col) {
            // Samples lie at the centres of 4 x 4 cells, and the division turns pixels into the
            // millimetres that Contains expects. Coverage thus comes in steps of 1/16.
            hits += shape.Contains(cv::Point2d(x + (col + 0.5) / kSamples, y + (row + 0.5) / kSamples) / kPixelsPerMm);
        }
    }
    return static_cast<double>(hits) / (kSamples * kSamples);
}

void Print(const Shape& shape, InkLayer& layer) {
    const cv::Point2d from = shape.bounds.tl() * kPixelsPerMm;
    const cv::Point2d to = shape.bounds.br() * kPixelsPerMm;
    // Rounding outwards includes partly covered pixels at the edges, and the intersection cuts off
    // what lies beyond the sheet.
    const cv::Rect pixels =
        cv::Rect(cv::Point(cvFloor(from.x), cvFloor(from.y)), cv::Point(cvCeil(to.x), cvCeil(to.y))) &
        cv::Rect({}, layer.size());
    const double ink = (1 - Brightness(shape.ink)) * kFullInk;
    for (int y = pixels.y; y < pixels.br().y; ++y) {
        uint16_t* row = layer[y];
        for (int x = pixels.x; x < pixels.br().x; ++x) {
            const double coverage = shape.form == Shape::Form::Rectangle
                                        ? Overlap(x, from.x, to.x) * Overlap(y, from.y, to.y)
                                        : SampleCoverage(shape, x, y);
            row[x] = cv::saturate_cast<uint16_t>(row[x] + coverage * ink);
        }
    }
}

void Print(const Text& text, InkLayer& layer) {
    constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
    const int height = cvRound(text.height * kPixelsPerMm);
    const int stroke = std::max(height / 10, 1);
    cv::putText(layer, text.text, text.origin * kPixelsPerMm, kFont, cv::getFontScaleFromHeight(kFont, height),
                kFullInk, stroke);
}

void Print(const Picture& picture, InkLayer& layer) {
    cv::Mat grey = picture.pixels;
    if (grey.channels() == 3) cv::cvtColor(picture.pixels, grey, cv::COLOR_BGR2GRAY);
    const cv::Point corner = picture.origin * kPixelsPerMm;
    const cv::Rect onSheet = cv::Rect(corner, grey.size()) & cv::Rect({}, layer.size());
    // Without this return, a picture wholly off the sheet would ask for a region outside its own
    // pixels.
    if (onSheet.empty()) return;
    InkLayer ink;
    // Maps white (255) to no ink and black (0) to full ink, 64 units for each grey level.
    grey(onSheet - corner).convertTo(ink, CV_16U, -kFullInk / 255, kFullInk);
    layer(onSheet) += ink;
}

/// Fibres of about a tenth of a millimetre, which darken ink and paper alike.
cv::Mat1f PaperGrain(const SheetDesign& design, const cv::Size& size) {
    constexpr double kFibre = 1.2;  // pixels
    cv::Mat1f grain(size);
    cv::RNG(design.seed * 0xC2B2AE3D27D4EB4FULL).fill(grain, cv::RNG::NORMAL, 0, 1);
    cv::GaussianBlur(grain, grain, {}, kFibre);
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(grain, mean, deviation);
    // Blurring shrinks the deviation, so it is measured and scaled back. The result is a factor
    // around 1: a grain of 2 at paper level 212 varies by 0.0094, which is 2 levels on bare paper
    // but only 0.14 on black at 15.
    return grain * (design.paperGrain / design.paperLevel / deviation[0]) + 1;
}

cv::Mat PrintAll(const SheetDesign& design, const Artwork& artwork) {
    InkLayer layer = InkLayer::zeros(design.size * kPixelsPerMm);
    // Texts go first because putText sets pixels instead of adding to them; later it would replace
    // the ink already there.
    for (const Text& text : artwork.texts) Print(text, layer);
    for (const Shape& shape : artwork.shapes) Print(shape, layer);
    for (const Picture& picture : design.pictures) Print(picture, layer);

    const double toLevel = (kBlackLevel - design.paperLevel) / kFullInk;
    cv::Mat image;
    if (design.paperGrain <= 0) {
        layer.convertTo(image, CV_8U, toLevel, design.paperLevel);
        return cv::max(image, kBlackLevel);
    }
    cv::Mat1f levels;
    layer.convertTo(levels, CV_32F, toLevel, design.paperLevel);
    // Overlapping inks are limited before the grain is applied, so that black areas keep their
    // texture too.
    levels = cv::max(levels, kBlackLevel).mul(PaperGrain(design, levels.size()));
    levels.convertTo(image, CV_8U);
    return image;
}

}  // namespace

PrintedSheet::PrintedSheet(SheetDesign design)
    : design_(std::move(design)), artwork_(LayOut(design_)), image_(PrintAll(design_, artwork_)) {}

Reading PrintedSheet::ReadAt(const cv::Point2d& point) const {
    constexpr int kStepsPerRadius = 10;
    constexpr double kRadius = kAperture / 2;
    const cv::Rect2d reach(point.x - kRadius, point.y - kRadius, kAperture, kAperture);
    std::vector<Shape> nearby;
    // Picking the few shapes near the aperture once spares testing all of them for each of the 305
    // samples.
    std::ranges::copy_if(artwork_.shapes, std::back_inserter(nearby),
                         [&](const Shape& shape) { return !(shape.bounds & reach).empty(); });

    cv::Vec3d sum;
    int count = 0;
    for (int row = -kStepsPerRadius; row <= kStepsPerRadius; ++row) {
        for (int col = -kStepsPerRadius; col <= kStepsPerRadius; ++col) {
            if (std::hypot(col, row) >= kStepsPerRadius) continue;
            const cv::Point2d sample = point + cv::Point2d(col, row) * (kRadius / kStepsPerRadius);
            // The first shape wins here, whereas in the image overlapping inks add up.
            const auto hit = std::ranges::find_if(nearby, [&](const Shape& shape) { return shape.Contains(sample); });
            sum += Transmittance(hit != nearby.end() ? hit->ink : kNoInk);
            ++count;
        }
    }
    // Light mixes linearly, so the transmittances are averaged and not the RGB values of the inks.
    return ReadingOf(sum / count);
}

}  // namespace sim
