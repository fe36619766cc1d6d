/*
 * Picks the best trial of a search and turns templates for it.
 */
#include "alignment/trialsearch.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "imaging/utilfuncs.h"

std::optional<int> FindBestTrial(const std::vector<Trial>& trials) {
    if (!std::ranges::all_of(trials, &Trial::has_value)) return std::nullopt;
    const auto best = std::ranges::max_element(trials, {}, [](const Trial& trial) { return trial->score; });
    return static_cast<int>(best - trials.begin());
}

cv::Mat RotateTemplate(const cv::Mat& templ, const RotationParam& rotation, uint8_t background) {
    // This copies the header and not the pixels, so `templ` stays intact only if RotateImage does
    // not write into the buffer it receives.
    cv::Mat turned = templ;
    RotateImage({&turned, background}, rotation.rotAngle, rotation.rotCenter, cv::INTER_CUBIC);
    return turned;
}
