// PatchPosExtractor: where the paper lies, and which part of it can be measured.

#include "diagnostics/log.h"
#include "diagnostics/logscope.h"
#include "geometry/rotation.h"
#include "patchposextractor.h"

namespace {

/// An area too small for the margin stays as it is.
Quad ShrinkQuad(const Quad& area, int margin) {
    // The corners move along the image axes, not along the sides of a tilted area. With a margin
    // of 10, a width of 20 would leave nothing and the area is returned unchanged, while 21 leaves
    // 1.
    const cv::Size size = CalcQuadSideLengths(area);
    if (size.width <= 2 * margin || size.height <= 2 * margin) return area;
    return {.lt = area.lt + cv::Point(margin, margin),
            .rt = area.rt + cv::Point(-margin, margin),
            .lb = area.lb + cv::Point(margin, -margin),
            .rb = area.rb + cv::Point(-margin, -margin)};
}

/// A point on an edge is inside.
bool Encloses(const Quad& area, const cv::Point2d& point) {
    // Beginning at the lower left corner brings in the closing edge without a special case.
    // Inside, each edge gives a cross product of 0 or more: in a square from (0, 0) to (10, 10),
    // the top edge gives 50 for the point (5, 5) and -10 for (5, -1).
    cv::Point2d from = area.lb;
    for (const cv::Point2d to : area.Outline()) {
        if ((from - point).cross(to - point) < 0) return false;
        from = to;
    }
    return true;
}

}  // namespace

const ChartPaper& PatchPosExtractor::GetChartPaper() const {
    const StepScope scope("PatchPosExtractor::GetChartPaper");
    chartPaper_.Print(ImageFrame::Upright);
    chartPaper_.Print(ImageFrame::Tilted);
    return chartPaper_;
}

// Turns the upright paper back by its angle to where it lies in the raw scan. The centre is first
// moved by the offset between the whole image and the raw one. Only the two quads of the copy
// change; its angle and rotationCentre keep their values.
ChartPaper PatchPosExtractor::GetChartPaperOnCis() const {
    ChartPaper paper = chartPaper_;
    const cv::Point centre = paper.rotationCentre - WholeImageOffset(rawImageSize_);
    paper.paperRect = RotateQuad(paper.paperRect, -paper.angle, centre);
    paper.paperFrameRect = RotateQuad(paper.paperFrameRect, -paper.angle, centre);
    return paper;
}

// The result is a snapshot of the paper and the raw image size, so it has to be calculated again
// after either changes.
void PatchPosExtractor::CalcWholeCisTransforms() {
    const StepScope scope("PatchPosExtractor::CalcWholeCisTransforms");
    transforms_ = SheetTransforms::Of(GetChartPaperOnCis(), rawImageSize_);
    transforms_->Print();
}

uint32_t PatchPosExtractor::CheckPatchListForMargins(VQ::PatchList& list, int margin) const {
    const Quad measurableArea = ShrinkQuad(InsetQuad(GetChartPaperOnCis().paperRect), margin);
    uint32_t marginalPatches = 0;
    for (PatchInfo& patch : list.patches) {
        if (Encloses(measurableArea, patch.centre)) continue;
        // Counted before the flags are set. A patch that was already invalid is marked too, but
        // does not add to the result.
        if (patch.IsValid()) ++marginalPatches;
        patch.flags |= kPatchIgnored | kPatchMarginal;
    }
    Log_printf_("%s -> #MarginalPatches:%u\n", "PatchPosExtractor::CheckPatchListForMargins", marginalPatches);
    return marginalPatches;
}
