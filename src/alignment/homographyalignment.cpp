/*
 * Corrects a rough transform in three fits: vertical lines sought sideways, horizontal lines
 * sought up and down, then both kinds together. The two single fits start from the rough
 * transform, and the last goes on from the points they have moved and kept. A stage without a fit
 * ends the refinement without a result.
 */
#include "alignment/homographyalignment.h"

#include "alignment/gridcrosspoints.h"
#include "diagnostics/logscope.h"
#include "imaging/opencvbridge.h"

namespace {

// In pixels.
constexpr int kSingleAxisRadius = 40;
// Half as far, because the single fits have already brought the points closer to their lines.
constexpr int kBothAxesRadius = 20;
constexpr double kInlierDistance = 5;

std::optional<cv::Matx33d> Fit(const Correspondences& pairs) {
    Log_printf_("cv::findHomography(#src_templ:%u #dst_cis:%u)\n", static_cast<unsigned>(pairs.source.size()),
                static_cast<unsigned>(pairs.found.size()));
    return FindHomography(pairs.source, pairs.found, kInlierDistance);
}

/// Leaves in `points` those that were found, mapped by `m`.
std::optional<cv::Matx33d> SingleTrans_Direction(Axis axis, const cv::Mat& cisEdges, const cv::Matx33d& m,
                                                 GridCrossPoints& points) {
    const StepScope scope(axis == Axis::X ? "SingleTrans_DirectionX" : "SingleTrans_DirectionY");
    Correspondences pairs;
    TransformGridCrossPoints(m, points);
    SearchGridCrossPointsInCis(axis, kSingleAxisRadius, cisEdges, points, pairs);
    // The two sides of each pair differ along `axis` only, so the other direction is left to the
    // other fit.
    return Fit(pairs);
}

std::optional<cv::Matx33d> SingleTrans_DirectionXY(const cv::Mat& cisEdges, const cv::Matx33d& m,
                                                   GridCrossLists& lists) {
    const StepScope scope("SingleTrans_DirectionXY");
    Correspondences pairs;
    TransformGridCrossPoints(m, lists.x);
    TransformGridCrossPoints(m, lists.y);
    SearchGridCrossPointsInCis(Axis::X, kBothAxesRadius, cisEdges, lists.x, pairs);
    SearchGridCrossPointsInCis(Axis::Y, kBothAxesRadius, cisEdges, lists.y, pairs);
    return Fit(pairs);
}

}  // namespace

std::optional<cv::Matx33d> HomographyAlignment(const cv::Mat& refEdges, const cv::Mat& cisEdges,
                                               std::span<const RectPatch> rects, const cv::Matx33d& rough) {
    GridCrossLists lists = ExtractGridCrossPoints(refEdges, rects);
    const std::optional<cv::Matx33d> hx = SingleTrans_Direction(Axis::X, cisEdges, rough, lists.x);
    if (!hx) return std::nullopt;
    const std::optional<cv::Matx33d> hy = SingleTrans_Direction(Axis::Y, cisEdges, rough, lists.y);
    if (!hy) return std::nullopt;
    // The points already carry `rough`, so only the two corrections are applied to them, the
    // right-hand one first.
    const std::optional<cv::Matx33d> hxy = SingleTrans_DirectionXY(cisEdges, *hy * *hx, lists);
    if (!hxy) return std::nullopt;
    // `rough` is not part of the result; multiplied by it on the right, the result leads from the
    // reference to the scan.
    return *hxy * *hy * *hx;
}
