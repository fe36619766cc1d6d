/*
 * Keeps a label image at full size and a list with one entry per label, tied by one rule: the area
 * at index i has pixels of value i + 1. Exec labels a reduced copy, enlarges the labels and
 * measures the boxes run by run. Deleting empties an entry but keeps its place, so the rule holds
 * for the others. Turning changes only the label image, yet reads the boxes to find what to turn,
 * so they must fit the image beforehand and be measured again afterwards.
 */
#include "imaging/arealabeling.h"

#include <algorithm>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "diagnostics/logscope.h"
#include "geometry/rotation.h"
#include "geometry/rounding.h"
#include "imaging/labeling.h"
#include "imaging/largeimage.h"
#include "imaging/parallelblocks.h"
#include "imaging/utilfuncs.h"

namespace {

/// The column after the run of equal labels that begins at `x`.
int EndOfRun(const int16_t* row, int x, int width) {
    // Most runs are hundreds of pixels long, so whole blocks are compared first.
    constexpr int kBlock = 16;
    // Comparing a block with itself shifted by one shows that 17 pixels are equal, so x may jump
    // 16 and still stand on the label. In a row of 40 equal pixels x goes to 16 and 32, and the
    // single steps do the last 8.
    const int16_t label = row[x];
    while (x + kBlock < width && std::equal(row + x, row + x + kBlock, row + x + 1)) x += kBlock;
    while (x < width && row[x] == label) ++x;
    return x;
}

/// The pixels of cv::resize with INTER_NEAREST, which is several times slower on 16-bit images.
cv::Mat EnlargeLabels(const cv::Mat1s& labels, const cv::Size& size) {
    const auto sourceIndices = [](int sourceCount, int count) {
        // Dividing twice follows cv::resize; sourceCount / count could differ in the last bit and
        // pick another pixel. For 4 source pixels and 10 wanted, the step is 0.4 and the indices
        // are 0 0 0 1 1 2 2 2 3 3.
        const double step = 1 / (static_cast<double>(count) / sourceCount);
        std::vector<int> indices(count);
        for (int i = 0; i < count; ++i) indices[i] = std::min(Truncate(i * step), sourceCount - 1);
        return indices;
    };
    const std::vector<int> columns = sourceIndices(labels.cols, size.width);
    const std::vector<int> rows = sourceIndices(labels.rows, size.height);
    cv::Mat1s enlarged = NewLargeImage(size, CV_16SC1);
    ParallelFor({0, size.height}, [&](const cv::Range& share) {
        for (int y = share.start; y < share.end; ++y) {
            std::ranges::transform(columns, enlarged[y], [row = labels[rows[y]]](int x) { return row[x]; });
        }
    });
    return enlarged;
}

/// `rect` with `margin` pixels around it, as far as the image goes.
cv::Rect GrowWithin(const cv::Rect& rect, int margin, const cv::Mat& image) {
    // A 10 x 10 rectangle at (0, 5) with margin 1 becomes 12 x 12 at (-1, 4), which the image's
    // left edge cuts to 11 x 12 at (0, 4).
    return (rect - cv::Point(margin, margin) + cv::Size(2 * margin, 2 * margin)) & cv::Rect({}, image.size());
}

}  // namespace

AlgoResult AreaLabeling::Exec(const cv::Mat& image, double reduceRatio) {
    constexpr const char* kName = "AreaLabeling::Exec";
    const Stopwatch stopwatch;
    Log_printf_("%s(reduceRatio:%G) start\n", kName, reduceRatio);

    Clear();
    const AlgoResult result = FindAreas(image, reduceRatio);
    Log_printf_("%s(reduceRatio:%G) -> %s (elapsed: %G(s))\n", kName, reduceRatio, GetAlgoResultName(result),
                stopwatch.Seconds());
    return result;
}

AlgoResult AreaLabeling::FindAreas(const cv::Mat& image, double reduceRatio) {
    // The conversion rounds as cv::resize does for its own size, so the resize below can write
    // into the memory set aside here. A side that rounds to 0 leaves nothing to label.
    const cv::Size reducedSize = cv::Size2d(image.size()) * reduceRatio;
    if (reducedSize.empty()) return AlgoResult::DETECT_NO_DATA;
    cv::Mat reduced = NewLargeImage(reducedSize, image.type());
    cv::resize(image, reduced, {}, reduceRatio, reduceRatio, cv::INTER_NEAREST);

    const auto found = Labeling::Exec(reduced);
    if (!found) return AlgoResult::INVALID_INPUT_IMAGE;
    labelMat_ = EnlargeLabels(found->labels, image.size());
    labelAreasNum_ = found->count;
    return CreateAreaList();
}

void AreaLabeling::RotateImageAroundCenter(double angle, const cv::Point& centre) {
    // Most of the image is background, and stays so: only the part that holds areas is turned.
    cv::Rect source;
    // Deleted areas have empty boxes, which leave the union as it is.
    for (const LabelArea& area : areaList_) source |= area.box;
    if (source.empty() || angle == 0) return;
    const cv::Mat labels = CloneLargeImage(labelMat_(source));
    // The old place must be emptied, or labels outside the turned part would stay behind as a
    // second copy.
    labelMat_(source) = 0;

    constexpr int kRoundingMargin = 3;
    cv::Matx23d turn = MakeRotationMatrix2x3(angle, centre);
    const cv::Rect turned = cv::boundingRect(TransformQuad(Quad::Of(Bounds::Of(source)), turn).Corners());
    const cv::Rect target = GrowWithin(turned, kRoundingMargin, labelMat_);
    if (target.empty()) return;
    // The clone starts at source.tl() and the output at target.tl(), so the translation is
    // replaced. If the source corner turns to (120, 40) and the target starts at (100, 37), pixel
    // (0, 0) must go to (20, 3).
    const cv::Point2d shift = TransformPoint(source.tl(), turn) - cv::Point2d(target.tl());
    turn(0, 2) = shift.x;
    turn(1, 2) = shift.y;
    // Nearest keeps labels whole; a blend of 1 and 5 could yield 3, the label of another area.
    // Pixels that no source pixel reaches become 0.
    cv::warpAffine(labels, labelMat_(target), turn, target.size(), cv::INTER_NEAREST);
}

AlgoResult AreaLabeling::CreateAreaList() {
    // Starting from blank entries allows a new measurement at any time. The count comes from the
    // labelling, so an area whose pixels are gone still has its entry, with a pixel count of 0.
    areaList_.assign(labelAreasNum_, {});
    for (int i = 0; i < labelAreasNum_; ++i) areaList_[i].index = static_cast<uint16_t>(i);
    CalcAreaBoxes();
    return areaList_.empty() ? AlgoResult::DETECT_NO_DATA : AlgoResult::SUCCESS;
}

void AreaLabeling::CalcAreaBoxes() {
    for (int y = 0; y < labelMat_.rows; ++y) {
        const auto* row = labelMat_.ptr<int16_t>(y);
        for (int x = 0, end = 0; x < labelMat_.cols; x = end) {
            end = EndOfRun(row, x, labelMat_.cols);
            if (row[x] == 0) continue;
            LabelArea& area = areaList_[row[x] - 1];
            // A run from column 5 up to but not including 9 in row 3 adds the rectangle (5, 3, 4,
            // 1). The first one replaces the empty box.
            area.box |= cv::Rect(x, y, end - x, 1);
            area.pixelCount += end - x;
        }
    }
}

std::vector<uint16_t> AreaLabeling::DeleteLabel(const std::vector<uint16_t>& indices) {
    const ElapsedScope scope("AreaLabeling::DeleteLabel");
    Log_printf_("%s(#Labels:%zu) start\n", scope.Name(), indices.size());
    Log_printf_("labelMat_[rows:%d cols:%d step:%zu]\n", labelMat_.rows, labelMat_.cols, labelMat_.step1());

    std::vector<uint16_t> deleted = indices;
    // Indices beyond the list and areas already deleted drop out here, so the loop below can use
    // each index directly.
    std::erase_if(deleted, [&](uint16_t index) { return index >= areaList_.size() || !areaList_[index].IsValid(); });

    Log_puts_("Deleting labeling areas:\n");
    for (const uint16_t index : deleted) {
        LabelArea& area = areaList_[index];
        Log_printf_("areaList_[%u]: ", index);
        area.Print();
        // The box suffices, as it holds all pixels of the area. Boxes may overlap, so the label
        // decides which pixels go.
        for (int y = area.box.y; y < area.box.br().y; ++y) {
            int16_t* row = labelMat_.ptr<int16_t>(y) + area.box.x;
            std::transform(row, row + area.box.width, row,
                           [label = area.Label()](int16_t pixel) { return pixel == label ? 0 : pixel; });
        }
        area.box = {};
        area.pixelCount = 0;
    }
    return deleted;
}

void AreaLabeling::Clear() {
    labelMat_.release();
    labelAreasNum_ = 0;
    areaList_.clear();
}

size_t AreaLabeling::CountValidAreas() const { return std::ranges::count_if(areaList_, &LabelArea::IsValid); }

AreaMask AreaLabeling::GetMaxAreaMask() const {
    if (areaList_.empty()) return {};
    // Nothing is compared here: the first entry counts as the largest, which rests on the order in
    // which the labels were given.
    const LabelArea& area = areaList_.front();
    const cv::Rect region = GrowWithin(area.box, 1, labelMat_);
    cv::Mat mask = NewLargeImage(region.size(), CV_16SC1).setTo(0);
    // The box is passed relative to the region: a box at (10, 20) gives a region from (9, 19) and
    // so the corner (1, 1), but at the left edge, at (0, 20), the corner is (0, 1).
    ExtractLabelMask(area.box - region.tl(), labelMat_(region), area.Label(), mask);
    return {mask, region.tl()};
}

cv::Mat AreaLabeling::GetAreaMask(const LabelArea& area) const {
    if (!area.IsValid()) return {};
    cv::Mat mask = NewLargeImage(area.box.size(), CV_8UC1);
    cv::compare(labelMat_(area.box), area.Label(), mask, cv::CMP_EQ);
    return mask;
}
