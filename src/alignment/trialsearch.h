// What the searches for an angle and a scale share: try every value of a grid and keep the best match.
#pragma once

#include <optional>
#include <vector>

#include "alignment/scoremap.h"
#include "alignment/transforms.h"
#include "geometry/rounding.h"
#include "imaging/parallelblocks.h"

/// The values from middle + range down to middle - range.
struct SearchGrid {
    double middle;
    double range;
    double step;

    int Count() const { return RoundHalfAwayToInt(2 * range / step + 1); }
    double At(int index) const { return middle + range - index * step; }
};

/// The best match of one variant of the template; nothing when it could not be matched.
using Trial = std::optional<Peak>;

/// The results of `work` for all trials, run side by side. OpenCV's own loops run serially inside them, so nothing
/// competes for the cores.
template <typename Work>
auto RunTrials(int count, const Work& work) {
    std::vector<decltype(work(0))> results(count);
    ParallelFor({0, count}, [&](const cv::Range& share) {
        for (int id = share.start; id < share.end; ++id) results[id] = work(id);
    });
    return results;
}

/// The first trial with the highest score. Nothing when any trial failed.
std::optional<int> FindBestTrial(const std::vector<Trial>& trials);

inline cv::Point CentreOf(const cv::Mat& image) { return {image.cols / 2, image.rows / 2}; }

inline cv::Point ScalePoint(const cv::Point& point, double factor) {
    return TruncatePoint(cv::Point2d(point) * factor);
}

/// `templ` turned, with `background` where the turn uncovers pixels. `templ` itself stays as it is.
cv::Mat RotateTemplate(const cv::Mat& templ, const RotationParam& rotation, uint8_t background);
