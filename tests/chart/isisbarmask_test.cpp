/*
 * Paints one bar on a light image, masks and clears it, and checks that only long, dark, slim bars
 * are set to 0.
 */
#include "chart/isis/isisbarmask.h"

#include <gtest/gtest.h>

namespace {

TEST(IsisBarMask, CoversLongBlackBarsOnly) {
    struct Case {
        const char* name;
        cv::Rect bar;
        int level;
        bool isCleared;
    };
    for (const auto& [name, bar, level, isCleared] : {
             Case{"horizontal", {150, 300, 600, 60}, 10, true},
             Case{"vertical", {300, 150, 60, 600}, 10, true},
             Case{"running off the image", {150, 300, 750, 60}, 10, true},
             Case{"grey", {150, 300, 600, 60}, 30, false},
             Case{"short", {150, 300, 400, 60}, 10, false},
             Case{"too thick", {150, 300, 600, 140}, 10, false},
         }) {
        // Bars are drawn at 10 or 30, not 0, so that clearing shows as a change.
        cv::Mat image(900, 900, CV_8UC1, cv::Scalar(240));
        image(bar) = level;

        const cv::Mat mask = MakeIsisBarMask(image);
        CleanBar(image, mask);

        // Bar pixels outside this square, such as those from x = 807 on, are not checked.
        const cv::Rect scanned(91, 91, 716, 716);
        const cv::Rect surroundings = (bar - cv::Point(60, 60) + cv::Size(120, 120)) & cv::Rect({}, image.size());
        EXPECT_EQ(cv::countNonZero(image(bar & scanned)), isCleared ? 0 : (bar & scanned).area()) << name;
        // With the bar and 60 px around it blanked, any pixel still off 240 was altered farther
        // away.
        image(surroundings) = 240;
        EXPECT_EQ(cv::countNonZero(image != 240), 0) << name;
    }
}

}  // namespace
