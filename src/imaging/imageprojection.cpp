/*
 * Counts, in one walk over the image in row order, the pixels whose value lies in the given range,
 * either for each column or for each row; the half sums are added up from those counts.
 */
#include "imaging/imageprojection.h"

#include <algorithm>
#include <numeric>

std::vector<int> ImageProjection::CalcSums(Axis axis) const {
    const auto addPixel = [lowest = lowest_, highest = highest_](int sum, uint8_t pixel) {
        return sum + (std::clamp(pixel, lowest, highest) == pixel ? 1 : 0);
    };
    std::vector<int> sums(axis == Axis::X ? image_.cols : image_.rows);
    for (int y = 0; y < image_.rows; ++y) {
        const uint8_t* row = image_[y];
        if (axis == Axis::X) {
            std::transform(sums.begin(), sums.end(), row, sums.begin(), addPixel);
        } else {
            sums[y] = std::accumulate(row, row + image_.cols, 0, addPixel);
        }
    }
    return sums;
}

std::pair<int, int> ImageProjection::CalcHalfSums(Axis axis) const {
    const std::vector<int> sums = CalcSums(axis);
    // An odd number of positions gives the extra one to the second half: 5 sums split into 2 and
    // 3.
    const auto middle = sums.begin() + std::ssize(sums) / 2;
    return {std::reduce(sums.begin(), middle), std::reduce(middle, sums.end())};
}
