// Telling the boundaries of patches from lines that nothing steps across.

#include "chart/steplesslines.h"

#include <gmock/gmock.h>

#include "support/linesat.h"

using testing::Each;
using testing::ElementsAreArray;

namespace {

constexpr int kPaper = 210;  // grey levels

}  // namespace

// Two columns of two rows from (20, 40) to (280, 240), parted at column 150 and row 140. The inks cross over: the left
// column gets darker downwards and the right one lighter, so that the boundary between the rows steps both ways.
TEST(SteplessLines, AreThoseAcrossWhichNoBandSteps) {
    cv::Mat image(300, 300, CV_8UC1, cv::Scalar(kPaper));
    image(cv::Rect(20, 40, 130, 100)) = 120;
    image(cv::Rect(150, 40, 130, 100)) = 60;
    image(cv::Rect(20, 140, 130, 100)) = 60;
    image(cv::Rect(150, 140, 130, 100)) = 120;
    const struct {
        const char* name;
        std::vector<double> rows;
        std::vector<double> columns;
        std::vector<bool> stepless;
    } cases[] = {
        {"RowsAcrossTheColumns", {40, 90, 140, 240}, {20, 150, 280}, {false, true, false, false}},
        // Along the whole width, the two halves of the boundary between the rows cancel out.
        {"RowsAlongTheWholeImage", {40, 90, 140, 240}, {}, {false, true, true, false}},
    };
    for (const auto& [name, rows, columns, stepless] : cases) {
        SCOPED_TRACE(name);
        const LineEquations across = LinesAt(columns, LineDirection::Vertical);
        EXPECT_THAT(FindSteplessLines(image, LinesAt(rows, LineDirection::Horizontal), across),
                    ElementsAreArray(stepless));
    }
    EXPECT_THAT(FindSteplessLines(image, LinesAt({20, 85, 150, 280}, LineDirection::Vertical),
                                  LinesAt({40, 140, 240}, LineDirection::Horizontal)),
                ElementsAreArray({false, true, false, false}));
}

// A boundary that steps only a little, but in a band of its own, beside bands in which it parts nothing: a bar across
// the chart above a strip, or the empty end of a short last row.
TEST(SteplessLines, AreNotThoseThatStepInOneBandAlone) {
    const struct {
        const char* name;
        std::vector<cv::Rect> areas;
        std::vector<int> inks;
        std::vector<double> columns;
        std::vector<double> rows;
    } cases[] = {
        {"ColumnsUnderABar",
         {{20, 20, 260, 60}, {20, 110, 130, 80}, {150, 110, 130, 80}},
         {40, 120, 124},
         {20, 150, 280},
         {20, 80, 110, 190}},
        {"ColumnsAboveAShortRow",
         {{20, 20, 80, 100}, {100, 20, 80, 100}, {180, 20, 80, 100}, {20, 120, 80, 100}},
         {120, 124, 128, 60},
         {20, 100, 180, 260},
         {20, 120, 220}},
    };
    for (const auto& [name, areas, inks, columns, rows] : cases) {
        SCOPED_TRACE(name);
        cv::Mat image(300, 300, CV_8UC1, cv::Scalar(kPaper));
        for (size_t i = 0; i < areas.size(); ++i) image(areas[i]) = inks[i];
        EXPECT_THAT(FindSteplessLines(image, LinesAt(columns, LineDirection::Vertical),
                                      LinesAt(rows, LineDirection::Horizontal)),
                    Each(false));
    }
}

// A patch nearly as light as the paper begins the chart: its outer edge steps by 2 levels only, but bounds the print.
TEST(SteplessLines, AreNeverTheOutermostLines) {
    cv::Mat image(300, 300, CV_8UC1, cv::Scalar(kPaper));
    image(cv::Rect(20, 40, 260, 100)) = kPaper - 2;
    image(cv::Rect(20, 140, 260, 100)) = 120;
    EXPECT_THAT(FindSteplessLines(image, LinesAt({40, 90, 140, 240}, LineDirection::Horizontal), {}),
                ElementsAreArray({false, true, false, false}));
}
