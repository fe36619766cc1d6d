/*
 * Thins runs drawn as text, expecting the same result along rows and columns.
 */
#include "imaging/linethinning.h"

#include <gtest/gtest.h>

namespace {

cv::Mat RowOf(std::string_view picture) {
    // The pixels must be copied, as the temporary vector is gone after this statement.
    const cv::Mat characters(std::vector<uint8_t>(picture.begin(), picture.end()), true);
    return characters.t() == '#';
}

}  // namespace

TEST(LineThinning, LeavesTheMiddleOfEveryRunAlongEitherAxis) {
    // An even run keeps the later of its two middle pixels: 1 to 4 leaves 3. The runs at or next
    // to an end keep two pixels instead.
    const std::pair<const char*, const char*> cases[] = {
        {".#####....", "...#......"},
        {".####.##.#....", "...#...#.#...."},
        {"#####.....", "##........"},
        {"...######.", ".......##."},
        {"###", "###"},
    };
    for (const auto& [before, after] : cases) {
        cv::Mat row = RowOf(before);
        cv::Mat column = row.t();
        LineThinning(row, Axis::X);
        LineThinning(column, Axis::Y);
        EXPECT_EQ(cv::norm(row, RowOf(after)), 0) << before << " became " << row;
        EXPECT_EQ(cv::norm(column.t(), row), 0) << before;
    }
}
