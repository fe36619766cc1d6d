#include "alignment/edgeagreement.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "alignment/masks.h"
#include "imaging/largeimage.h"

namespace {

// What a pixel of the reference is. Outside the areas it is 0.
constexpr uint8_t kPlain = 1;
constexpr uint8_t kEdge = 2;

}  // namespace

double CalcEdgeAgreement(const cv::Mat& refEdges, const cv::Mat& cisEdges, std::span<const RectPatch> rects,
                         const cv::Matx33d& toCis) {
    constexpr double kScanShareMin = 0.25;  // so that a few specks on a blank sheet cannot agree
    cv::Mat kinds = NewLargeImage(refEdges.size(), CV_8UC1).setTo(kPlain).setTo(kEdge, refEdges);
    kinds &= MakeQuadMask(rects, refEdges.size());
    const double expected = cv::countNonZero(kinds == kEdge);
    if (expected == 0) return 1;

    // Counted in the scan, where a transform that squeezes several lines onto one gains nothing.
    cv::Mat1b laid = NewLargeImage(cisEdges.size(), CV_8UC1);
    cv::warpPerspective(kinds, laid, toCis, laid.size(), cv::INTER_NEAREST);
    int present = 0;
    int common = 0;
    for (int y = 0; y < laid.rows; ++y) {
        const uint8_t* scanned = cisEdges.ptr(y);
        const uint8_t* kind = laid[y];
        for (int x = 0; x < laid.cols; ++x) {
            present += (scanned[x] != 0) & (kind[x] != 0);
            common += (scanned[x] != 0) & (kind[x] == kEdge);
        }
    }
    return common / std::clamp<double>(present, kScanShareMin * expected, expected);
}
