/*
 * Builds a blank chart from a bar and pairs of markers, runs the recognition and checks where the
 * patch centres land. Each pair defines a rail, and with it a row of four patches; the columns
 * lean only if enough rails agree on a tilt, while each row keeps its own rail's slope.
 */
#include "chart/isis/isischartprocessor.h"

#include <gtest/gtest.h>

namespace {

/// The patches of a blank chart of 4 columns under a bar from x = 200 to 600, whose rails have these slopes.
VQ::PatchList Recognise(const std::vector<double>& railSlopes) {
    VQImageBase sheet;
    sheet.SetImage(cv::Mat(1300, 800, CV_8UC1, cv::Scalar(210)));
    iSisChartImage chart;
    chart.CutFrom(sheet, Bounds{165, 150, 635, 1200}.Rect());
    chart.bar = iSisBar::At({200, 20, 600, 80}, sheet.image.size());
    chart.NumColsAsDef = 4;
    double y = 100;
    for (const double slope : railSlopes) {
        y += 100;
        // The rail crosses the bar's middle, x = 400, at `y`, whatever its slope: at 0.01 the
        // first runs from 197 to 203.
        chart.markers.left.markers.push_back({.x = 100, .y = y - 300 * slope, .width = 60, .height = 60});
        chart.markers.right.markers.push_back({.x = 700, .y = y + 300 * slope, .width = 60, .height = 60});
    }
    EXPECT_EQ(iSisChartProcessor(chart, sheet).DoChartRecProcess(), AlgoResult::SUCCESS);
    return chart.patchList;
}

TEST(IsisChartProcessor, TurnsTheColumnsSquareToRailsThatAgreeOnATilt) {
    constexpr double kTilt = 0.01;
    struct Case {
        const char* name;
        std::vector<double> railSlopes;
        double columnSlope;
    };
    // Four rails of five that agree turn the columns; three of five do not.
    for (const Case& test : std::vector<Case>{
             {"within the tolerance", std::vector(5, 0.003), 0},
             {"tilted", std::vector(5, kTilt), -kTilt},
             {"one stray", {kTilt, kTilt, -kTilt, kTilt, kTilt}, -kTilt},
             {"too many strays", {kTilt, -kTilt, kTilt, -kTilt, kTilt}, 0},
         }) {
        const VQ::PatchList list = Recognise(test.railSlopes);
        ASSERT_EQ(list.patches.size(), 20) << test.name;
        for (const PatchInfo& patch : list.patches) {
            // Columns pivot about y = 150. When tilted, the first patch of the last row lies near
            // (245.5, 598.5) instead of (250, 600).
            const double x = 250 + 100 * patch.col + test.columnSlope * (patch.centre.y - 150);
            EXPECT_NEAR(patch.centre.x, x, 0.01) << test.name;
            EXPECT_NEAR(patch.centre.y, 200 + 100 * patch.row + test.railSlopes[patch.row] * (x - 400), 0.01)
                << test.name;
        }
    }
}

}  // namespace
