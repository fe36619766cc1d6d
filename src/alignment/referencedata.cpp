/*
 * Prepares the reference side of an alignment: it builds the paper and one box for each patch
 * list, brings positions and images to a common scale, and derives the middle of the areas and the
 * smallest patch size. Boxes come out in the order of the lists. Positions and images have to be
 * scaled together, because the positions are pixels of those images.
 */
#include "alignment/referencedata.h"

#include <algorithm>
#include <limits>
#include <opencv2/imgproc.hpp>

#include "diagnostics/log.h"

namespace {

// Only the lt and rb corners are read, so the patches must be upright. An empty list keeps the
// start values and yields a reversed box from (99999999, 99999999) to (0, 0), which the minima and
// maxima in CentreOfAreas pass over.
RectPatch MakeRectPatch(const VQ::PatchList& list, const cv::Size& paperSize) {
    constexpr int kFarAway = 99'999'999;
    cv::Point first(kFarAway, kFarAway);
    cv::Point last;
    for (const PatchInfo& patch : list.patches) {
        first = {std::min(first.x, patch.quad.lt.x), std::min(first.y, patch.quad.lt.y)};
        last = {std::max(last.x, patch.quad.rb.x), std::max(last.y, patch.quad.rb.y)};
    }
    const int left = std::max(first.x, 0);
    const int top = std::max(first.y, 0);
    const int width = std::min(last.x - first.x, paperSize.width);
    const int height = std::min(last.y - first.y, paperSize.height);
    return Quad::Of({left, top, left + width, top + height});
}

}  // namespace

void ReferenceData::AdjustScale() {
    constexpr const char* kName = "AdjustScale";
    constexpr double kNoScaling = 1e-8;
    Log_assertionFailed_("false");
    Log_printf_("%s(scaleFactor:%G) start\n", kName, scaleFactor_);
    // A factor of 1 would only resample the images. scaleFactor_ keeps its value afterwards, so a
    // second call would scale everything again.
    if (std::abs(scaleFactor_ - 1) < kNoScaling) return;

    const cv::Matx33d scaling = MakeScaleMatrix3x3(scaleFactor_, scaleFactor_);
    paperRect_.paperRect = TransformQuadByHomography(paperRect_.paperRect, scaling);
    paperRect_.rotationCentre = TransformPoint2iByMatrix(paperRect_.rotationCentre, scaling);
    for (RectPatch& rect : vecRectPatch_) rect = TransformRectPatch(rect, scaling);
    for (cv::Mat* image : {&grayImage_, &edgeImage_}) {
        if (!image->empty()) cv::resize(*image, *image, {}, scaleFactor_, scaleFactor_, cv::INTER_LINEAR);
    }
    for (VQ::PatchList& list : vecPatchLists_) TransformPatchList(list, scaling);
    Log_printf_("%s end\n", kName);
}

ChartPaper MakePaperRect(const cv::Point& origin, const cv::Size& size) {
    return {.paperRect = Quad::Of({origin.x, origin.y, size.width, size.height}),
            .paperFrameRect = {},
            .rotationCentre = {(origin.x + size.width) / 2, (origin.y + size.height) / 2}};
}

std::vector<RectPatch> MakeVecRectPatch(const PatchLists& lists, const ChartPaper& paper) {
    const cv::Size paperSize = CalcQuadSideLengths(paper.paperRect);
    std::vector<RectPatch> rects;
    for (const VQ::PatchList& list : lists) rects.push_back(MakeRectPatch(list, paperSize));
    return rects;
}

cv::Point CentreOfAreas(const std::vector<RectPatch>& rects) {
    if (rects.empty()) return {};
    Bounds box = Bounds::Inverted();
    for (const RectPatch& rect : rects) {
        box = {std::min(box.left, rect.lt.x), std::min(box.top, rect.lt.y), std::max(box.right, rect.rb.x),
               std::max(box.bottom, rect.rb.y)};
    }
    // Halves are cut to whole pixels: edges at 10 and 15 give 12.
    return {box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2};
}

// Without lists the result is the largest float, not 0.
double GetMinPatchSize(const PatchLists& lists) {
    float smallest = std::numeric_limits<float>::max();
    for (const VQ::PatchList& list : lists)
        smallest = std::min({smallest, list.patchSize.width, list.patchSize.height});
    return smallest;
}
