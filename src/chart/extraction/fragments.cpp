/*
 * Sorts the small labelled areas into hooks and gaps by the size of their boxes, without changing
 * the labeling. A hook reaches a patch's least size in both directions and a gap in exactly one,
 * so no area can be both. Hooks also get a projection of their mask, which shows in which half of
 * the box their ink lies.
 */
#include "chart/extraction/fragments.h"

#include <optional>

#include "diagnostics/logscope.h"
#include "geometry/parameters.h"
#include "imaging/imageprojection.h"

namespace {

bool IsHookArea(const LabelArea& area) {
    return area.IsValid() && area.pixelCount < gl_nChartAreaMin &&
           IsInRange(gl_nPatchWidthMin, area.box.width, gl_nPatchWidthMax) &&
           IsInRange(gl_nPatchHeightMin, area.box.height, gl_nPatchHeightMax);
}

// With sums of 130 and 100 the first half wins, as 130 exceeds 120. With 115 and 100 neither does,
// and two empty halves also give Neither.
HeavyHalf ClassifyHookDirection(const ImageProjection& projection, Axis axis) {
    constexpr double kMinRatio = 1.2;
    const auto [first, second] = projection.CalcHalfSums(axis);
    if (first > kMinRatio * second) return HeavyHalf::First;
    return second > kMinRatio * first ? HeavyHalf::Second : HeavyHalf::Neither;
}

// An area long in both directions is no bar, and one short in both is a speck. The lower limit on
// the thin side drops hairlines.
std::optional<Axis> GapOrientation(const cv::Size& size) {
    const bool isWide = size.width >= gl_nPatchWidthMin;
    const bool isTall = size.height >= gl_nPatchHeightMin;
    if (isWide && !isTall && size.height > gl_nGapHeightMin) return Axis::X;
    if (isTall && !isWide && size.width > gl_nGapWidthMin) return Axis::Y;
    return std::nullopt;
}

}  // namespace

std::vector<HookAreaRecord> DetectHookArea::DoHookAreaDetection(const AreaLabeling& labeling) {
    std::vector<HookAreaRecord> hooks;
    for (const LabelArea& area : labeling.AreaList()) {
        if (!IsHookArea(area)) continue;
        const ImageProjection projection(labeling.GetAreaMask(area));
        hooks.push_back({.box = Bounds::Of(area.box),
                         .horizontalSide = ClassifyHookDirection(projection, Axis::X),
                         .verticalSide = ClassifyHookDirection(projection, Axis::Y)});
    }
    return hooks;
}

std::vector<GapAreaRecord> DetectGapArea::DoGapAreaDetection(const AreaLabeling& labeling) {
    const ResultScope scope("DetectGapArea::DoGapAreaDetection");
    std::vector<GapAreaRecord> gaps;
    for (const LabelArea& area : labeling.AreaList()) {
        if (const auto axis = GapOrientation(area.box.size())) gaps.push_back({Bounds::Of(area.box), *axis});
    }
    scope.ReturnUntimed(AlgoResult::SUCCESS);
    return gaps;
}
