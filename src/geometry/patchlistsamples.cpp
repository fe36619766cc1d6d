// The grid of points at which the head samples each patch of a list.

#include <algorithm>

#include "diagnostics/log.h"
#include "geometry/parameters.h"
#include "geometry/patchlist.h"
#include "geometry/rounding.h"

namespace VQ {
namespace {

// What a sample needs of a patch: the tolerance of its position, and the size of the measured spot.
constexpr double kReservedWidth = (2.58 + 3.42) * kPixelsPerMm;
constexpr double kReservedHeight = (3.36 + 2.64) * kPixelsPerMm;

constexpr double kMinStep = gl_MinSampleInterval * kPixelsPerMm;
constexpr double kMaxStepX = 2.3 * kPixelsPerMm;
constexpr double kMaxStepY = 1.5 * kPixelsPerMm;

/// Enough samples a side to cover the usable part of a patch at the largest step.
int ChooseSampleCount(const cv::Size2d& usable) {
    const auto samplesFor = [](double steps) { return std::clamp(Truncate(std::ceil(steps)) + 1, 1, kResolutionMax); };
    const double stepsX = usable.width / kMaxStepX;
    const double stepsY = usable.height / kMaxStepY;
    const int countX = samplesFor(stepsX);
    const int countY = samplesFor(stepsY);
    const int count = std::min(countX, countY);
    Log_printf_("AutoResolution[K(%G %G) -> N(%u %u) -> X%d]\n", stepsX, stepsY, countX, countY, count);
    return count;
}

/// 0 when `count` samples would lie too close together.
float ChooseStep(double usableLength, int count, double maxStep) {
    if (usableLength <= 0) return 0;
    const double step = count > 1 ? usableLength / (count - 1) : maxStep;
    return step >= kMinStep ? static_cast<float>(std::min(step, maxStep)) : 0;
}

std::vector<cv::Point2d> CentredGrid(const cv::Point2d& step, int count) {
    const cv::Point2d first = -0.5 * step * (count - 1);
    std::vector<cv::Point2d> offsets;
    for (int row = 0; row < count; ++row) {
        for (int col = 0; col < count; ++col) offsets.emplace_back(first.x + col * step.x, first.y + row * step.y);
    }
    return offsets;
}

}  // namespace

void PatchList::SetResolutionMode(int mode) {
    mode = std::min(mode, kResolutionMax);
    Log_printf_("%s(%d)\n", "VQ::PatchList::SetResolutionMode", mode);
    resolutionMode_ = mode < 0 ? kResolutionSingle : mode;
    samples = {.step = {}, .offsets = {}, .nx = 1, .ny = 1, .cols = 1, .rows = 1};
    if (resolutionMode_ == kResolutionSingle) return;

    const cv::Size2d usable(patchSize.width - kReservedWidth, patchSize.height - kReservedHeight);
    const int count = mode == kResolutionAuto ? ChooseSampleCount(usable) : mode;
    samples.nx = samples.ny = count;
    samples.step = {ChooseStep(usable.width, count, kMaxStepX), ChooseStep(usable.height, count, kMaxStepY)};
    if (samples.step.x > 0) samples.cols = count;
    if (samples.step.y > 0) samples.rows = count;
    Log_printf_("  resolutionMode_:%u sample[nx:%u ny:%u]\n", resolutionMode_, samples.nx, samples.ny);

    samples.offsets = CentredGrid(samples.step, count);
    Log_printf_("  resolutionMode_:%u sample[nx:%u ny:%u cols:%u rows:%u dx:%G dy:%G]\n", resolutionMode_, samples.nx,
                samples.ny, samples.cols, samples.rows, samples.step.x, samples.step.y);
    TransformVectors(samples.offsets, TurnedFrameAt({}));
}

}  // namespace VQ
