/*
 * Simulates feeding a sheet past a line sensor. The constructor fixes what stays the same for all
 * scans: the map from sheet to sensor, the column gains with their dust, and the dead lines.
 * ScanLines warps the sheet's image through that map, blurs it and adds the sensor's flaws. ToCis,
 * ToSheet and ReadAt use the same map through SheetToCis, so positions and readings agree with the
 * scanned pixels when the same slip is passed.
 */
#include "simulator/sheet/scanner.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace sim {
namespace {

cv::Matx33d Shift(const cv::Point2d& by) { return {1, 0, by.x, 0, 1, by.y, 0, 0, 1}; }

cv::Matx33d Scale(double x, double y) { return {x, 0, 0, 0, y, 0, 0, 0, 1}; }

cv::Matx33d TurnClockwise(double degrees) {
    const double radians = degrees * CV_PI / 180;
    // With y pointing down this turns clockwise: 90 degrees takes (1, 0) to (0, 1), from right to
    // down.
    return {std::cos(radians), -std::sin(radians), 0, std::sin(radians), std::cos(radians), 0, 0, 0, 1};
}

cv::Point2d Apply(const cv::Matx33d& m, const cv::Point2d& point) {
    const cv::Vec3d mapped = m * cv::Vec3d(point.x, point.y, 1);
    return {mapped[0], mapped[1]};
}

std::array<cv::Point2d, 4> MapCorners(const cv::Matx33d& m, const cv::Size2d& size) {
    return {Apply(m, {0, 0}), Apply(m, {size.width, 0}), Apply(m, {0, size.height}),
            Apply(m, {size.width, size.height})};
}

cv::Rect2d BoundsOf(const std::array<cv::Point2d, 4>& corners) {
    const auto [left, right] = std::ranges::minmax(corners, {}, &cv::Point2d::x);
    const auto [top, bottom] = std::ranges::minmax(corners, {}, &cv::Point2d::y);
    return {cv::Point2d(left.x, top.y), cv::Point2d(right.x, bottom.y)};
}

/// The sheet's left edge: a little backing shows on both sides when there is room for it.
double LeftEdge(double sheetWidth, double position) {
    constexpr double kSideMargin = 24;
    const double room = kSensorWidth - sheetWidth;
    // An upright A4 sheet is 2480 pixels wide and leaves 1158, so its left edge moves from 24 to
    // 1134. When less than 48 pixels are left, the sheet is centred and `position` has no effect.
    const double margin = std::min(kSideMargin, room / 2);
    return margin + position * (room - 2 * margin);
}

/// Different purposes draw from different generators, so that switching one flaw on leaves the others as they were.
cv::RNG MakeRandom(uint32_t seed, uint32_t purpose) {
    return {((uint64_t{seed} << 32) + purpose + 1) * 0x9E3779B97F4A7C15ULL};
}

// kNoise must stay last, because AddSensorFlaws adds line numbers to it and would otherwise run
// into the other purposes.
enum Purpose : uint32_t { kGains, kDust, kDeadLines, kNoise };

/// A slow wave from the lamp, and each element's own sensitivity.
std::vector<float> MakeColumnGains(const SensorFlaws& flaws) {
    constexpr double kLampWavelength = 900;
    cv::RNG random = MakeRandom(flaws.seed, kGains);
    const double phase = random.uniform(0.0, CV_2PI);
    std::vector<float> gains(kSensorWidth);
    for (int x = 0; x < kSensorWidth; ++x) {
        // Halving the sum of two terms within -1 to 1 keeps the deviation within that range, so no
        // gain strays from 1 by more than unevenGain.
        const double deviation = (std::sin(phase + CV_2PI * x / kLampWavelength) + random.uniform(-1.0, 1.0)) / 2;
        gains[x] = static_cast<float>(1 + flaws.unevenGain * deviation);
    }
    return gains;
}

void AddDust(std::vector<float>& gains, const SensorFlaws& flaws) {
    constexpr int kMaxWidth = 3;
    cv::RNG random = MakeRandom(flaws.seed, kDust);
    for (int streak = 0; streak < flaws.dustStreaks; ++streak) {
        // The bound keeps the widest streak inside the sensor.
        const int first = random.uniform(0, kSensorWidth - kMaxWidth);
        const int width = random.uniform(1, kMaxWidth + 1);
        const float passed = random.uniform(0.6F, 0.85F);
        for (int x = first; x < first + width; ++x) gains[x] *= passed;
    }
}

}  // namespace

Scanner::Scanner(PrintedSheet sheet, const Placement& placement, const SensorFlaws& flaws)
    : sheet_(std::move(sheet)),
      flaws_(flaws),
      quarterTurns_(((placement.quarterTurns % 4) + 4) % 4),
      columnGains_(MakeColumnGains(flaws)) {
    // The product applies from right to left: the sheet turns first, then stretches along the feed
    // direction, whichever way it lies.
    const cv::Matx33d turned = Scale(kPixelsPerMm, kPixelsPerMm * placement.stretch) *
                               TurnClockwise(90 * placement.quarterTurns + placement.skew);
    const cv::Rect2d bounds = BoundsOf(MapCorners(turned, sheet_.Design().size));
    const cv::Point2d corner(LeftEdge(bounds.width, placement.position), placement.backingLines);
    // Moves the bounding box of the turned sheet, not its own left-top corner, to the wanted
    // place, so no corner reaches into the leading backing lines.
    asFed_ = Shift(corner - bounds.tl()) * turned;
    lineCount_ = cvCeil(bounds.height) + 2 * placement.backingLines;

    AddDust(columnGains_, flaws);
    cv::RNG random = MakeRandom(flaws.seed, kDeadLines);
    for (int i = 0; i < flaws.deadLines; ++i) deadLines_.push_back(random.uniform(0, lineCount_));
}

cv::Mat Scanner::ScanLines(int firstLine, int lineCount, const Slip& slip) const {
    constexpr int kBlurReach = 8;  // lines beyond the band that still shine into it
    // OpenCV puts the centre of pixel 0 at 0, but on the sheet that pixel spans 0 to 1, so its
    // centre lies half a pixel from the paper's edge.
    const cv::Matx33d imageToSheet = Scale(1 / kPixelsPerMm, 1 / kPixelsPerMm) * Shift({0.5, 0.5});
    // Line firstLine lands on row kBlurReach, leaving room for the extra lines above it.
    const cv::Matx33d imageToBand = Shift(cv::Point(0, kBlurReach - firstLine)) * SheetToCis(slip) * imageToSheet;

    cv::Mat seen;
    cv::warpAffine(sheet_.Image(), seen, imageToBand.get_minor<2, 3>(0, 0), {kSensorWidth, lineCount + 2 * kBlurReach},
                   cv::INTER_LINEAR, cv::BORDER_CONSTANT, kBackingLevel);
    // Flawless sensors have a blur of 0, from which GaussianBlur could not derive a kernel size.
    if (flaws_.blur > 0) cv::GaussianBlur(seen, seen, {}, flaws_.blur);
    cv::Mat lines = seen.rowRange(kBlurReach, kBlurReach + lineCount).clone();
    AddSensorFlaws(lines, firstLine);
    return lines;
}

cv::Point2d Scanner::ToCis(const cv::Point2d& onSheet, const Slip& slip) const {
    return Apply(SheetToCis(slip), onSheet);
}

cv::Point2d Scanner::ToSheet(const cv::Point2d& inCis, const Slip& slip) const {
    return Apply(SheetToCis(slip).inv(), inCis);
}

std::array<cv::Point2d, 4> Scanner::PaperCorners() const { return MapCorners(asFed_, sheet_.Design().size); }

cv::Matx33d Scanner::SheetToCis(const Slip& slip) const {
    const cv::Point2d pivot = slip.pivot.value_or(Apply(asFed_, sheet_.Design().size / 2.0));
    // From right to left: feed the sheet, turn it about the pivot, then shift it. The pivot itself
    // therefore moves by the shift alone, 11.8 pixels for each millimetre.
    return Shift(pivot + slip.shift * kPixelsPerMm) * TurnClockwise(slip.turn) * Shift(-pivot) * asFed_;
}

void Scanner::AddSensorFlaws(cv::Mat& lines, int firstLine) const {
    // Each line takes its noise from a random place in one pool, which is far quicker than drawing every pixel's own.
    constexpr int kPoolSize = 1 << 20;
    // The generator depends on the band's start and length, which makes a repeated call give the
    // same noise.
    cv::RNG random = MakeRandom(flaws_.seed, kNoise + firstLine + lines.rows * kSensorWidth);
    cv::Mat1f pool(1, kPoolSize);
    random.fill(pool, cv::RNG::NORMAL, 0, flaws_.noise);

    const cv::Mat1f gains(columnGains_);
    cv::Mat1f levels;
    for (int y = 0; y < lines.rows; ++y) {
        const int start = random.uniform(0, kPoolSize - kSensorWidth);
        // Gain and noise are applied in floating point, so rounding and clipping to 8 bits happen
        // just once.
        cv::multiply(lines.row(y), gains.reshape(1, 1), levels, 1, CV_32F);
        levels += pool.colRange(start, start + kSensorWidth);
        levels.convertTo(lines.row(y), CV_8U);
        // Dead lines are numbered within the whole scan, hence firstLine. They are blacked out
        // last, so that they carry no noise.
        if (std::ranges::count(deadLines_, firstLine + y) > 0) lines.row(y) = 0;
    }
}

}  // namespace sim
