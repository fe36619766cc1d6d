#include "imaging/arealabeling.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "diagnostics/logscope.h"
#include "imaging/labeling.h"
#include "imaging/utilfuncs.h"

namespace {

/// The column after the run of equal labels that begins at `x`.
int EndOfRun(const int16_t* row, int x, int width) {
    // Most runs are hundreds of pixels long, so whole blocks are compared first.
    constexpr int kBlock = 16;
    const int16_t label = row[x];
    while (x + kBlock < width && std::equal(row + x, row + x + kBlock, row + x + 1)) x += kBlock;
    while (x < width && row[x] == label) ++x;
    return x;
}

}  // namespace

AlgoResult AreaLabeling::Exec(const cv::Mat& image, double reduceRatio) {
    constexpr const char* kName = "AreaLabeling::Exec";
    const Stopwatch stopwatch;
    Log_printf_("%s(reduceRatio:%G) start\n", kName, reduceRatio);

    cv::Mat reduced;
    cv::resize(image, reduced, {}, reduceRatio, reduceRatio, cv::INTER_NEAREST);
    Clear();
    AlgoResult result = AlgoResult::INVALID_INPUT_IMAGE;
    if (const auto found = Labeling::Exec(reduced)) {
        cv::resize(found->labels, labelMat_, image.size(), 0, 0, cv::INTER_NEAREST);
        labelAreasNum_ = found->count;
        result = CreateAreaList();
    }

    Log_printf_("%s(reduceRatio:%G) -> %s (elapsed: %G(s))\n", kName, reduceRatio, GetAlgoResultName(result),
                stopwatch.Seconds());
    return result;
}

AlgoResult AreaLabeling::RotateImageAroundCenter(double angle, const cv::Point& centre) {
    return RotateImage({&labelMat_, 0}, angle, centre, cv::INTER_NEAREST);
}

AlgoResult AreaLabeling::CreateAreaList() {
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
    std::erase_if(deleted, [&](uint16_t index) { return index >= areaList_.size() || !areaList_[index].IsValid(); });

    Log_puts_("Deleting labeling areas:\n");
    for (const uint16_t index : deleted) {
        LabelArea& area = areaList_[index];
        Log_printf_("areaList_[%u]: ", index);
        area.Print();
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
    const LabelArea& area = areaList_.front();
    const cv::Rect region = (area.box - cv::Point(1, 1) + cv::Size(2, 2)) & cv::Rect({}, labelMat_.size());
    cv::Mat mask = cv::Mat::zeros(region.size(), CV_16SC1);
    ExtractLabelMask(area.box - region.tl(), labelMat_(region), area.Label(), mask);
    return {mask, region.tl()};
}

cv::Mat AreaLabeling::GetAreaMask(const LabelArea& area) const {
    if (!area.IsValid()) return {};
    return labelMat_(area.box) == area.Label();
}
