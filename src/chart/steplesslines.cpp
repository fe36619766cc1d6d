#include "chart/steplesslines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "chart/bars.h"
#include "diagnostics/log.h"
#include "geometry/parameters.h"

namespace {

/// The least step at one pixel that the edge filter marks. The scan's noise, averaged along the inside of a patch,
/// stays below it.
constexpr double kStepMin = 3;  // grey levels

/// The edge filter compares the levels 3 pixels off either side of a pixel, each averaged over 3 pixels across.
constexpr int kSideReach = gl_nEdgeFilterSizeH / 2;
constexpr int kSideAveraged = 1;  // pixels to either side of that

/// The sum of the steps across `line` from the position `start` to `end` along it, and how many there are.
struct StepSum {
    double sum = 0;
    int count = 0;
};

StepSum SumSteps(const cv::Mat& image, const LineEquation& line, int start, int end) {
    const bool isRow = line.direction == LineDirection::Horizontal;
    const auto level = [&](int along, int across) {
        return static_cast<int>(isRow ? image.at<uint8_t>(across, along) : image.at<uint8_t>(along, across));
    };
    const int acrossEnd = (isRow ? image.rows : image.cols) - kSideReach - kSideAveraged;
    StepSum steps;
    for (int along = std::max(start, 0); along <= std::min(end, (isRow ? image.cols : image.rows) - 1); ++along) {
        const int centre = static_cast<int>(std::lround(line.At(along)));
        if (centre < kSideReach + kSideAveraged || centre >= acrossEnd) continue;
        for (int offset = kSideReach - kSideAveraged; offset <= kSideReach + kSideAveraged; ++offset) {
            steps.sum += level(along, centre + offset) - level(along, centre - offset);
            ++steps.count;
        }
    }
    return steps;
}

/// The ranges along `line`, inside the bands between neighbouring lines of `across`, in which its step may keep its
/// sign: from the first position of each to the last.
std::vector<cv::Range> BandsAlong(const cv::Mat& image, const LineEquation& line, const LineEquations& across) {
    const bool isRow = line.direction == LineDirection::Horizontal;
    const int length = isRow ? image.cols : image.rows;
    if (across.size() < 2) return {{kBandInsideMargin, length - 1 - kBandInsideMargin}};
    const double middle = line.At(length / 2.0);
    std::vector<cv::Range> bands;
    for (size_t i = 0; i + 1 < across.size(); ++i) {
        bands.emplace_back(static_cast<int>(std::ceil(across[i].At(middle))) + kBandInsideMargin,
                           static_cast<int>(std::floor(across[i + 1].At(middle))) - kBandInsideMargin);
    }
    return bands;
}

/// In grey levels: how far the level steps across `line` in the band along it where it steps most. Nothing without a
/// band.
std::optional<double> LargestStep(const cv::Mat& image, const LineEquation& line, const LineEquations& across) {
    std::optional<double> largest;
    for (const cv::Range& band : BandsAlong(image, line, across)) {
        const StepSum steps = SumSteps(image, line, band.start, band.end);
        if (steps.count > 0) largest = std::max(largest.value_or(0), std::abs(steps.sum) / steps.count);
    }
    return largest;
}

}  // namespace

std::vector<bool> FindSteplessLines(const cv::Mat& image, const LineEquations& lines, const LineEquations& across) {
    std::vector<bool> stepless(lines.size(), false);
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::optional<double> step = LargestStep(image, lines[i], across);
        stepless[i] = step && *step < kStepMin;
        if (stepless[i]) {
            Log_printf_("%s line %zu at %G steps by %G levels at most: no edge.\n",
                        GetLineDirectionName(lines[i].direction), i, lines[i].intercept, *step);
        }
    }
    return stepless;
}
