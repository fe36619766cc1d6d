/*
 * Checks the drawing helpers by reading single pixels: dashes on a one-row image, and an overlay
 * of patch centres that goes through a whitened picture and a saved debug file. Reading the file
 * back tests the colours and the saving together.
 */
#include "imaging/drawing.h"

#include <gmock/gmock.h>

#include <opencv2/imgcodecs.hpp>

#include "imaging/debugimage.h"
#include "imaging/patchoverlay.h"
#include "support/scratchdirectory.h"

namespace {

TEST(Drawing, DashesALineAndDrawsItsRest) {
    cv::Mat image = cv::Mat::zeros(1, 11, CV_8UC1);
    // A dash covers half the period, from 0 to 2 with both ends drawn, leaving pixel 3 as the gap.
    // The next start at 4 and 8.
    DrawDashedLine(image, {0, 0}, {10, 0}, 1, {.period = 4, .dashRatio = 0.5});
    EXPECT_THAT(std::vector<uint8_t>(image), testing::ElementsAre(1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1));
}

TEST(PatchOverlay, IsSavedWithCentresInTheColourOfTheirConfidence) {
    PatchLists lists(2);
    lists[0].patches.emplace_back().centre = {30, 30};
    lists[0].confidence = 3;
    // This list keeps its default confidence, for which the centre is drawn grey instead of green.
    lists[1].patches.emplace_back().centre = {70, 30};
    cv::Mat picture = CreateWhitenedColorImage(cv::Mat::zeros(60, 100, CV_8UC1), 0.5);
    DrawPatchOverlay(picture, lists);

    const ScratchDiagnostics diagnostics;
    DBG_SAVE_IMAGE_(picture, "Overlay");
    ASSERT_EQ(diagnostics.Files("Overlay_").size(), 1);
    const cv::Mat3b saved = cv::imread(diagnostics.Files("Overlay_").front());
    // The index is row, then column, and the colours are in the order blue, green, red.
    EXPECT_EQ(saved(30, 30), cv::Vec3b(0, 200, 0));
    EXPECT_EQ(saved(30, 70), cv::Vec3b(80, 80, 80));
    EXPECT_EQ(saved(30, 50), cv::Vec3b(128, 128, 128));
    EXPECT_EQ(std::filesystem::status(diagnostics.Files("Overlay_").front()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "for its owner alone, since it shows the scan";
}

}  // namespace
