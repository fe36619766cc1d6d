/*
 * Thresholds each row of the gradient into marks, then clears marks where the pixels on either
 * side have opposite signs. Both steps read only the edge image, so a cleared mark never
 * influences its neighbours.
 */
#include "imaging/edgeimagebinarization.h"

#include <cstdlib>

namespace {

void ClearSignChanges(const int16_t* before, const int16_t* after, uint8_t* marks, int count) {
    for (int i = 0; i < count; ++i) marks[i] = before[i] * after[i] < 0 ? 0 : marks[i];
}

}  // namespace

cv::Mat EdgeImageBinarization::Exec(const cv::Mat& edge, Axis axis, uint8_t value) const {
    CV_Assert(edge.empty() || edge.type() == CV_16SC1);
    cv::Mat marks(edge.size(), CV_8UC1);
    const int width = edge.cols;
    const int threshold = threshold_;
    for (int y = 0; y < edge.rows; ++y) {
        const auto* row = edge.ptr<int16_t>(y);
        uint8_t* markRow = marks.ptr(y);
        for (int x = 0; x < width; ++x) markRow[x] = std::abs(row[x]) >= threshold ? value : 0;

        // The first and the last pixel along the axis lack a second neighbour and keep their mark.
        if (axis == Axis::X && width > 2) {
            ClearSignChanges(row, row + 2, markRow + 1, width - 2);
        } else if (axis == Axis::Y && y > 0 && y + 1 < edge.rows) {
            ClearSignChanges(edge.ptr<int16_t>(y - 1), edge.ptr<int16_t>(y + 1), markRow, width);
        }
    }
    return marks;
}
