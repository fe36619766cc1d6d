/*
 * Feeds simulated scans to the extractor and checks the paper that PreProcess finds, the angle by
 * which it turns the sheet upright and the areas it labels. The parameterised FedSheet runs one
 * check over many sizes, positions and skews, with the simulated scanner supplying the true
 * corners. The PreProcess tests cover charts that could mislead the angle, noise reduction and
 * repeated runs in different modes. DeletePaperShadeArea is checked on its own with drawn frames.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <string>
#include <utility>
#include <vector>

#include "patchposextractor.h"
#include "sheet/papershade.h"
#include "simulator/sheet/scanner.h"
#include "support/scratchdirectory.h"

namespace {

// The tolerance for positions, in scan pixels, whereas the sheet designs are in millimetres.
constexpr double kHalfMillimetre = 0.5 * sim::kPixelsPerMm;

cv::Point2d Centre(const cv::Rect2d& rect) { return (rect.tl() + rect.br()) / 2; }

// Fills what the borders leave with one row and one column for every 8 mm, rounded down so that
// the grid does not outgrow the space. For A6, 105 by 148 mm, that is 78 / 8 = 9 rows and 65 / 8 =
// 8 columns.
sim::SheetDesign SheetOf(const cv::Size2d& size) {
    const int rows = static_cast<int>(size.height - 70) / 8;
    const int cols = static_cast<int>(size.width - 40) / 8;
    return {.size = size, .areas = {{.rows = rows, .cols = cols, .hasLabels = true}}, .hasCropMarks = true};
}

// One way of putting a sheet on the scanner. The position runs from 0 at the left of the sensor to
// 1 at the right, and the skew is in degrees, positive clockwise.
struct Feed {
    std::string name;
    cv::Size2d size;
    double position;
    double skew;

    // GoogleTest finds this through the argument's type and shows the name; without it a failing
    // case would be printed as raw bytes.
    friend void PrintTo(const Feed& feed, std::ostream* stream) { *stream << feed.name; }
};

// GoogleTest builds a new fixture for each parameter, so each feed works in a scratch directory of
// its own.
class FedSheet : public testing::TestWithParam<Feed> {
    ScratchDirectory directory_;
};

TEST_P(FedSheet, IsFoundAndTurnedUpright) {
    const Feed& feed = GetParam();
    const sim::Scanner scanner(SheetOf(feed.size), {.position = feed.position, .skew = feed.skew}, {.dustStreaks = 2});
    const auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
    ASSERT_EQ(extractor->SetCisWholeImage(scanner.Scan()), AlgoResult::SUCCESS);
    ASSERT_EQ(extractor->PreProcess(), AlgoResult::SUCCESS);

    EXPECT_NEAR(extractor->GetChartPaper().angle, feed.skew, 0.1);
    const auto corners = extractor->GetChartPaperOnCis().paperRect.Corners();
    // Corners are compared index by index, so both sides must list them in the same order; a paper
    // found turned by a quarter would fail here.
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_LE(cv::norm(cv::Point2d(corners[i]) - scanner.PaperCorners()[i]), kHalfMillimetre) << "corner " << i;
    }

    const auto& [m1, m2, m3, m4] = extractor->Transforms().value();
    const cv::Rect2d chart = scanner.Sheet().Design().areas.front().Outline();
    const cv::Point2d inCis = scanner.ToCis(chart.br());
    // m1 undoes m2 and m3 undoes m4, so going there and back must return the point. m2 leads from
    // the scan into the upright image, m4 into coordinates that start at the paper's corner, where
    // a point is simply its place in millimetres times the resolution.
    EXPECT_LE(cv::norm(TransformPoint(TransformPoint(inCis, m2), m1) - inCis), 1e-6);
    EXPECT_LE(cv::norm(TransformPoint(TransformPoint(inCis, m4), m3) - inCis), 1e-6);
    EXPECT_LE(cv::norm(TransformPoint(inCis, m4) - chart.br() * sim::kPixelsPerMm), kHalfMillimetre);

    // In the upright image the largest area is the chart, where m2 says it is.
    const cv::Rect2d box = extractor->GetAreaLabeling().AreaList().front().box;
    EXPECT_LE(cv::norm(TransformPoint(scanner.ToCis(Centre(chart)), m2) - Centre(box)), kHalfMillimetre);
    EXPECT_NEAR(box.width / sim::kPixelsPerMm, chart.width, 1);
    EXPECT_NEAR(box.height / sim::kPixelsPerMm, chart.height, 1);
}

/// Every size at the left, the middle and the right of the sensor, turned as far as it may be either way.
std::vector<Feed> MakeFeeds() {
    // Three positions give six feeds of the smaller sizes and two of A3 each, which makes 24, and
    // the two listed singly bring the total to 26.
    const std::pair<const char*, cv::Size2d> sizes[] = {{"A6", sim::kA6}, {"A5", sim::kA5}, {"A4", sim::kA4}};
    const std::pair<const char*, double> positions[] = {{"Left", 0}, {"Middle", 0.5}, {"Right", 1}};
    std::vector<Feed> feeds = {{"A6MiddleStraight", sim::kA6, 0.5, 0}, {"A5RightSlightlyClockwise", sim::kA5, 1, 0.3}};
    for (const auto& [positionName, position] : positions) {
        for (const auto& [sizeName, size] : sizes) {
            feeds.push_back({std::string(sizeName) + positionName + "Clockwise", size, position, 5});
            feeds.push_back({std::string(sizeName) + positionName + "Anticlockwise", size, position, -5});
        }
        // A3 fills the sensor: turned by more than about 1.5 degrees it no longer fits.
        feeds.push_back({std::string("A3") + positionName + "Clockwise", sim::kA3, position, 1});
        feeds.push_back({std::string("A3") + positionName + "Anticlockwise", sim::kA3, position, -1});
    }
    return feeds;
}

// The feed's name becomes part of the test name, so it must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(, FedSheet, testing::ValuesIn(MakeFeeds()), [](const auto& test) { return test.param.name; });

TEST(PreProcess, TrustsThePaperEdgeOverAChartPrintedAskew) {
    const ScratchDirectory directory;
    cv::Mat scan = sim::Scanner(sim::SheetDesign{.size = sim::kA6}, {.skew = 1}).Scan();
    // OpenCV counts positive angles anticlockwise, so -4 turns the chart 4 degrees clockwise about
    // its own centre (1800, 850). The paper itself is turned by 1 degree, and only that angle may
    // be reported.
    const Quad chart = TransformQuad(Quad::Of({1500, 500, 2100, 1200}), cv::getRotationMatrix2D({1800, 850}, -4, 1));
    cv::fillConvexPoly(scan, chart.Outline(), 60);

    const auto extractor = CreatePatchPosExtractor(0);
    ASSERT_EQ(extractor->SetCisWholeImage(scan), AlgoResult::SUCCESS);
    ASSERT_EQ(extractor->PreProcess(), AlgoResult::SUCCESS);
    EXPECT_NEAR(extractor->GetChartPaper().angle, 1, 0.1);
}

TEST(PreProcess, TrustsThePaperEdgeOverASinglePatch) {
    const ScratchDirectory directory;
    const sim::SheetDesign design{.size = sim::kA5,
                                  .areas = {{.rows = 4, .cols = 3, .patchSize = {20, 20}, .gap = {4, 4}}}};
    // The skews lie on both sides of zero, and the tolerance is half that of the other angle
    // checks, so even the smallest skew must be recognised as one.
    for (const double skew : {-0.5, 0.2, 1.5}) {
        SCOPED_TRACE(skew);
        const auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
        ASSERT_EQ(extractor->SetCisWholeImage(sim::Scanner(design, {.skew = skew}).Scan()), AlgoResult::SUCCESS);
        ASSERT_EQ(extractor->PreProcess(), AlgoResult::SUCCESS);
        EXPECT_NEAR(extractor->GetChartPaper().angle, skew, 0.05);
    }
}

TEST(PreProcess, CutsSpikesOffTheChartOnlyWithNoiseReduction) {
    const ScratchDirectory directory;
    // The second shape is a spike 10 mm long and 0.4 mm thick that starts at x = 60, the right
    // edge of the 40 mm square. Left on, it widens the area to 50 mm.
    sim::SheetDesign design{.size = sim::kA6, .shapes = {{{20, 30, 40, 40}}, {{60, 50, 10, 0.4}}}};
    for (const auto& [mode, widthInMm] : {std::pair{0U, 50}, std::pair{kModeNoiseReduction, 40}}) {
        const auto extractor = CreatePatchPosExtractor(mode);
        extractor->SetCisWholeImage(sim::Scanner(design).Scan());
        ASSERT_EQ(extractor->PreProcess(), AlgoResult::SUCCESS);
        EXPECT_NEAR(extractor->GetAreaLabeling().AreaList().front().box.width / sim::kPixelsPerMm, widthInMm, 1);
    }
}

TEST(PreProcess, LeavesThePaperAsScannedInQrModeAndRunsOnceInNormalMode) {
    const ScratchDirectory directory;
    for (const double skew : {3.0, 0.0}) {
        SCOPED_TRACE(skew);
        const sim::Scanner scanner(sim::SheetDesign{.size = sim::kA6, .shapes = {{{20, 30, 40, 40}}}}, {.skew = skew});
        // This extractor runs the normal mode only and serves as the reference for the one below,
        // which searches for a QR code first.
        const auto alone = CreatePatchPosExtractor(kModeNoiseReduction);
        alone->SetCisWholeImage(scanner.Scan());
        ASSERT_EQ(alone->PreProcess(), AlgoResult::SUCCESS);
        EXPECT_NEAR(alone->GetChartPaper().angle, skew, 0.1);
        const cv::Point2d chartCorner = TransformPoint(scanner.ToCis({20, 30}), alone->Transforms()->m2);
        EXPECT_LE(cv::norm(chartCorner - cv::Point2d(alone->GetAreaLabeling().AreaList().front().box.tl())),
                  kHalfMillimetre);

        const auto extractor = CreatePatchPosExtractor(kModeNoiseReduction);
        extractor->SetCisWholeImage(scanner.Scan());
        // A copy taken before any preprocessing, since the QR mode must leave the paper exactly
        // like this, even with a skew of 3 degrees.
        const Quad asScanned = extractor->GetChartPaper().paperRect;
        ASSERT_EQ(extractor->PreProcess(SegmentationMode::QrCode), AlgoResult::SUCCESS);
        EXPECT_EQ(extractor->GetChartPaper().paperRect, asScanned);

        // The QR search has brought back the backing around the paper, which must not become an area of the sheet.
        ASSERT_EQ(extractor->PreProcess(), AlgoResult::SUCCESS);
        const ChartPaper upright = extractor->GetChartPaper();
        EXPECT_EQ(upright.paperRect, alone->GetChartPaper().paperRect);
        // The largest difference between any two pixels is 0, so the labelled images are identical
        // and the earlier QR run has left no trace.
        EXPECT_EQ(cv::norm(extractor->GetAreaLabeling().LabelingImage(), alone->GetAreaLabeling().LabelingImage(),
                           cv::NORM_INF),
                  0);

        // A repeated normal run must change nothing; turning an already upright sheet once more
        // would move its paper.
        ASSERT_EQ(extractor->PreProcess(), AlgoResult::SUCCESS);
        EXPECT_EQ(extractor->GetChartPaper().paperRect, upright.paperRect);
    }
}

TEST(PaperShade, IsAnAreaAsLargeAsThePaperAndNearlyEmpty) {
    // The paper is 200 by 200. An area of 192 by 194 is near enough in size, while one 20 pixels
    // narrower or 14 higher is not. The last case has the full size, but its frame of 30 fills
    // 40000 - 19600 = 20400 pixels, more than half of it, so it is not nearly empty.
    const struct {
        cv::Size size;
        int frameWidth;
        size_t deleted;
    } cases[] = {{{192, 194}, 2, 1}, {{180, 194}, 2, 0}, {{192, 214}, 2, 0}, {{200, 200}, 30, 0}};
    for (const auto& [size, frameWidth, deleted] : cases) {
        cv::Mat image(size, CV_8UC1, 255);
        // The inner rectangle shares its pixels with the image, so this hollows the image out and
        // leaves a white frame as the single area.
        image({frameWidth, frameWidth, size.width - 2 * frameWidth, size.height - 2 * frameWidth}) = 0;
        AreaLabeling labeling;
        labeling.Exec(image, 1);
        EXPECT_EQ(DeletePaperShadeArea(Quad::Of({0, 0, 200, 200}), labeling), deleted) << size;
        EXPECT_EQ(labeling.CountValidAreas(), 1 - deleted);
    }
}

}  // namespace
