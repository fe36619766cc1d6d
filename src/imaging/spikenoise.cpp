/*
 * Removes thin lines from large labelled areas by keeping the pixels that survive an opening along
 * both axes. The labels tell the area's own pixels from those of its neighbours, so the labeling
 * must still match the image while areas are cut. Labeling again therefore waits until the loop is
 * done.
 */
#include "imaging/spikenoise.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "imaging/largeimage.h"
#include "imaging/morphologicalfilter.h"
#include "imaging/parallelblocks.h"

namespace {

constexpr double kSpikeHalfWidthMm = 0.4;
constexpr double kMinDensity = 0.6;
constexpr int kMaxAspectRatio = 3;

// The ratio test is strict both ways: a box 100 wide may be 299 high, but not 300.
bool IsLargeAndCompact(const LabelArea& area) {
    const int width = area.box.width;
    const int height = area.box.height;
    return width >= gl_nPatchWidthMin && height >= gl_nPatchHeightMin && area.Density() >= kMinDensity &&
           height < kMaxAspectRatio * width && width < kMaxAspectRatio * height;
}

// Works on a clone, because the caller opens the same mask a second time along the other axis.
cv::Mat Opened(const cv::Mat& mask, Axis axis) {
    constexpr int kSteps = MmToPixelsFloor(kSpikeHalfWidthMm);
    cv::Mat opened = CloneLargeImage(mask);
    MorphologicalFilter::ExecDirection(opened, axis, {.erode1 = kSteps, .dilate1 = kSteps});
    return opened;
}

/// Within the area's box there remain its body, and the pixels of other areas.
void DeleteSpikes(cv::Mat& image, const AreaLabeling& labeling, const LabelArea& area) {
    const cv::Mat mask = labeling.GetAreaMask(area);
    const cv::Mat openX = Opened(mask, Axis::X);
    const cv::Mat openY = Opened(mask, Axis::Y);
    const cv::Mat labels = labeling.LabelingImage()(area.box);
    const int16_t label = area.Label();
    cv::Mat pixels = image(area.box);
    const int width = pixels.cols;
    ParallelFor({0, pixels.rows}, [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const auto* labelRow = labels.ptr<int16_t>(y);
            const uint8_t* openXRow = openX.ptr(y);
            const uint8_t* openYRow = openY.ptr(y);
            uint8_t* row = pixels.ptr(y);
#pragma omp simd
            for (int x = 0; x < width; ++x) {
                // A neighbour that reaches into the box keeps its pixels. Label 0 is not an area,
                // so such a pixel needs both openings to survive. The AND can clear pixels but not
                // set them.
                const uint8_t otherArea = labelRow[x] != 0 && labelRow[x] != label ? 0xFF : 0;
                row[x] &= (openXRow[x] & openYRow[x]) | otherArea;
            }
        }
    });
}

}  // namespace

AlgoResult RelabelingAfterDeletingSpikeNoise(AreaLabeling& labeling, cv::Mat& image, double reduceRatio) {
    const ResultScope scope("RelabelingAfterDeletingSpikeNoise", "(deleteArea:%G reduceRatio:%G)", kSpikeHalfWidthMm,
                            reduceRatio);

    bool changed = false;
    for (const LabelArea& area : labeling.AreaList()) {
        if (!IsLargeAndCompact(area)) continue;
        DeleteSpikes(image, labeling, area);
        // Set once an area qualifies, even if no pixel of it was cleared.
        changed = true;
    }
    cv::dilate(image, image, cv::Mat());
    return scope.Return(changed ? labeling.Exec(image, reduceRatio) : AlgoResult::SUCCESS);
}
