// Telling a bar beside a chart from a line of patches.

#include "chart/bars.h"

#include <gmock/gmock.h>

#include "support/linesat.h"

using testing::ElementsAreArray;

namespace {

constexpr int kPaper = 210;  // grey levels
constexpr int kBlack = 10;

}  // namespace

// A black bar from row 40 to 100 lies on two patches, from row 100 to 200, which part at column 150.
TEST(Bars, AreOneInkAcrossTheBoundariesThatOtherBandsShow) {
    const struct {
        const char* name;
        std::vector<double> columnEdges;
        int rightInk;
        std::vector<bool> bars;
    } cases[] = {
        {"BarOnTwoPatches", {20, 150, 280}, 160, {true, false}},
        {"NothingAcrossTheBands", {20, 280}, 160, {false, false}},
        // The patches are of one ink, so that the line between them parts nothing that shows.
        {"NoBandShowsTheLineAcross", {20, 150, 280}, 90, {false, false}},
    };
    for (const auto& [name, columnEdges, rightInk, bars] : cases) {
        SCOPED_TRACE(name);
        cv::Mat image(300, 300, CV_8UC1, cv::Scalar(kPaper));
        image(cv::Rect(20, 40, 260, 60)) = kBlack;
        image(cv::Rect(20, 100, 130, 100)) = 90;
        image(cv::Rect(150, 100, 130, 100)) = rightInk;

        const LineEquations rows = LinesAt({40, 100, 200}, LineDirection::Horizontal);
        EXPECT_THAT(FindBars(image, rows, LinesAt(columnEdges, LineDirection::Vertical)), ElementsAreArray(bars));
    }
}
