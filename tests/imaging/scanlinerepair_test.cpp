#include "imaging/scanlinerepair.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using Pixels = std::vector<uint8_t>;

TEST(ScanlineRepair, BlendsInnerLinesAndCopiesOuterOnes) {
    const cv::Mat_<uint8_t> lines({8, 2}, {0, 0, 9, 9, 200, 100, 0, 0, 255, 255, 100, 255, 7, 7, 7, 7});
    cv::Mat image = lines;

    const ScanlineRepair repair = CheckAndFixInputImage(image);

    EXPECT_EQ(repair.result, AlgoResult::SUCCESS);
    EXPECT_EQ(repair.badScanlines, 6U);
    EXPECT_EQ(repair.saturatedPixels, 3U);
    EXPECT_THAT(Pixels(image.col(0)), ElementsAre(200, 200, 200, 167, 134, 100, 100, 100));
    EXPECT_THAT(Pixels(image.col(1)), ElementsAre(100, 100, 100, 151, 202, 254, 254, 254));
}

}  // namespace
