#include "imaging/paperareaextraction.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace {

constexpr uint8_t kBacking = 245;
constexpr uint8_t kPaper = 210;

/// Paper of 600 x 900 pixels in the middle of the image, turned clockwise.
Quad TurnedPaper(double degrees) {
    return TransformQuad(Quad::Of({300, 200, 899, 1099}), cv::getRotationMatrix2D({600, 650}, -degrees, 1));
}

cv::Mat ScanOf(const Quad& paper, uint8_t level = kPaper) {
    cv::Mat scan(1300, 1200, CV_8UC1, kBacking);
    cv::fillConvexPoly(scan, paper.Outline(), level);
    return scan;
}

Quad FindPaper(const cv::Mat& scan) {
    PaperAreaExtraction extraction;
    EXPECT_EQ(extraction.Exec(scan), AlgoResult::SUCCESS);
    EXPECT_TRUE(extraction.AreEdgesSupported());
    return extraction.CisPaperRect();
}

/// With Gaussian noise of `sigma` grey levels.
cv::Mat WithNoise(const cv::Mat& clean, double sigma) {
    cv::Mat1f levels(clean.size());
    cv::RNG(7).fill(levels, cv::RNG::NORMAL, 0, sigma);
    cv::Mat scan;
    cv::add(clean, levels, scan, cv::noArray(), CV_8U);
    return scan;
}

/// As the sensor's optics blur it, so that an edge takes a few pixels to fall.
cv::Mat Blurred(const cv::Mat& sharp) {
    cv::Mat blurred;
    cv::GaussianBlur(sharp, blurred, {}, 1.0);
    return blurred;
}

/// A faint edge is seen through a slit of 25 columns or rows, across which an edge turned by 2 degrees moves by nearly
/// a pixel.
constexpr double kFaintEdgeTolerance = 2.5;

/// A blurred edge is found where its fall has settled, a pixel or two inside the paper.
constexpr double kBlurredFaintEdgeTolerance = kFaintEdgeTolerance + 1;

/// Across the 75 lines of the wide slit, an edge turned by 2 degrees moves by 2.6 pixels.
constexpr double kBlurredWideEdgeTolerance = 4;

void ExpectNear(const Quad& found, const Quad& truth, double tolerance = 2) {
    for (size_t i = 0; i < 4; ++i)
        EXPECT_LE(cv::norm(found.Corners()[i] - truth.Corners()[i]), tolerance) << "corner " << i;
}

TEST(LineFitter, FitsALineAndRemovesItsOutlier) {
    LineFitter fitter;
    fitter.AddPoint({4, 2 * 4 + 1 + 20});
    EXPECT_FALSE(fitter.Fit());
    fitter.AddPoint({4, 2 * 4 + 1});
    EXPECT_FALSE(fitter.Fit());
    for (double u = 0; u < 10; ++u) fitter.AddPoint({u, 2 * u + 1});

    EXPECT_EQ(fitter.RemoveOutliers(12), 1U);
    EXPECT_EQ(fitter.Points().front().u, 9);
    EXPECT_DOUBLE_EQ(fitter.Fit()->slope, 2);
    EXPECT_DOUBLE_EQ(fitter.Fit()->intercept, 1);
}

TEST(PaperArea, FindsTurnedPaperAmongSpecks) {
    for (const double degrees : {0.0, 2.0, -5.0, 9.0}) {
        SCOPED_TRACE(degrees);
        cv::Mat scan = ScanOf(TurnedPaper(degrees));
        scan({540, 40, 70, 8}) = 30;   // Hides three samples of the top edge.
        scan({20, 400, 8, 200}) = 30;  // Far outside the left edge.
        ExpectNear(FindPaper(scan), TurnedPaper(degrees));
    }
}

TEST(PaperArea, EndsItsEdgesAtThePapersCorners) {
    // Specks of the backing in line with the bottom edge, in the three columns sampled beyond its right end, are steps
    // as sharp as the paper's own; but the backing is as bright beyond them as before.
    const Quad paper = Quad::Of({300, 200, 899, 1099});
    cv::Mat scan = ScanOf(paper);
    for (const int x : {925, 950, 975}) scan(cv::Rect(x - 1, 1098, 3, 2)) = kPaper;
    ExpectNear(FindPaper(scan), paper);
}

TEST(PaperArea, FindsPaperInTheNoiseOfASensor) {
    for (const double noise : {3.0, 4.0, 5.0, 8.0, 10.0}) {
        SCOPED_TRACE(noise);
        ExpectNear(FindPaper(WithNoise(ScanOf(TurnedPaper(2)), noise)), TurnedPaper(2));
    }
}

TEST(PaperArea, FindsPaperThroughTheFaintSlitWhereTheNoiseBreaksUpItsSteps) {
    // Under a noise of 12 too few of the lines see a fall of 35 levels through 5 lines, but through 25 it stands 14
    // times above the noise.
    ExpectNear(FindPaper(WithNoise(ScanOf(TurnedPaper(2)), 12)), TurnedPaper(2), kFaintEdgeTolerance);
}

TEST(PaperArea, FindsAPaperNearlyAsBrightAsTheBacking) {
    // Its edges fall by less than a step must, and the noise lets a few of them through.
    for (const uint8_t level : {232, 238, 240}) {
        SCOPED_TRACE(static_cast<int>(level));
        ExpectNear(FindPaper(WithNoise(ScanOf(TurnedPaper(2), level), 1.5)), TurnedPaper(2), kFaintEdgeTolerance);
    }
}

TEST(PaperArea, FindsAFaintEdgeUnderALoudSensor) {
    // A fall of 8 or 10 levels under a noise of 4 stands far above that noise seen through the 25 columns between two
    // sampled ones, but not through 5.
    for (const uint8_t level : {235, 237}) {
        SCOPED_TRACE(static_cast<int>(level));
        ExpectNear(FindPaper(WithNoise(ScanOf(TurnedPaper(2), level), 4)), TurnedPaper(2), kFaintEdgeTolerance);
    }
}

TEST(PaperArea, FindsAPaperBrighterThanTheBacking) {
    for (const uint8_t level : {kBacking + 5, kBacking + 8}) {
        SCOPED_TRACE(static_cast<int>(level));
        ExpectNear(FindPaper(WithNoise(ScanOf(TurnedPaper(2), level), 1.5)), TurnedPaper(2), kFaintEdgeTolerance);
    }
}

TEST(PaperArea, FindsAFaintStepThatOnlyJustClearsTheNoiseOfTheSlit) {
    // Under a noise of 3.4, a mean of 25 lines has a noise of 0.68, and a step must stand 4.1 levels above it: one of 5
    // levels does, and so is seen by most of the lines along the edge, where a step of a whole 5 levels would be missed
    // by every line in which the noise takes a little off it.
    for (const uint8_t level : {kBacking - 5, kBacking + 5}) {
        SCOPED_TRACE(static_cast<int>(level));
        ExpectNear(FindPaper(WithNoise(Blurred(ScanOf(TurnedPaper(2), level)), 3.4)), TurnedPaper(2),
                   kBlurredFaintEdgeTolerance);
    }
}

TEST(PaperArea, FindsAnEdgeThatOnlyTheWideSlitTells) {
    // Through 25 lines these steps stand less than six times the noise above it, or less than 4 levels, but through
    // 75 the noise falls to 0.17, 0.38 and 0.51.
    const struct {
        uint8_t level;
        double noise;
    } cases[] = {{kBacking + 2, 1.5}, {kBacking - 3, 3.3}, {kBacking + 4, 4.4}};
    for (const auto& [level, noise] : cases) {
        SCOPED_TRACE(static_cast<int>(level));
        ExpectNear(FindPaper(WithNoise(Blurred(ScanOf(TurnedPaper(2), level)), noise)), TurnedPaper(2),
                   kBlurredWideEdgeTolerance);
    }
}

TEST(PaperArea, FindsTheWideSlitsTopAndBottomPastTheGainsOfTheSensorsElements) {
    // The calibration leaves each column's gain off by up to half a level, so that along a row neighbouring pixels
    // differ by 0.4 levels besides the noise: a fall of 2 levels stands less than six times that above it. Down a
    // column every pixel is seen by the same elements, and the noise of 75 of them is 0.13 levels. The paper reaches
    // across the scan, so that its top and bottom edges alone place it.
    const Quad paper = Quad::Of({0, 200, 1199, 1099});
    const cv::Mat clean = Blurred(ScanOf(paper, kBacking - 2));
    cv::Mat1f gains(1, clean.cols);
    cv::RNG(11).fill(gains, cv::RNG::UNIFORM, -0.5, 0.5);
    cv::Mat1f levels(clean.size());
    cv::RNG(7).fill(levels, cv::RNG::NORMAL, 0, 1.1);
    levels += cv::repeat(gains, levels.rows, 1);
    cv::Mat scan;
    cv::add(clean, levels, scan, cv::noArray(), CV_8U);
    ExpectNear(FindPaper(scan), paper, kBlurredWideEdgeTolerance);
}

TEST(PaperArea, FindsAWideSlitsSideInsideTheEndsThatItsSlitLetsReachPastIt) {
    // Through 75 columns the sampled column 275 sees a third of the fall of the top and bottom edges, as 26 of its
    // columns lie on the paper, and so ends them 12 pixels beyond the left side.
    const Quad paper = Quad::Of({287, 200, 899, 1099});
    ExpectNear(FindPaper(WithNoise(ScanOf(paper, kBacking - 3), 1)), paper, kFaintEdgeTolerance);
}

TEST(PaperArea, FindsAWideSlitsEdgeAcrossColumnsRepairedAsOne) {
    // The line-noise repair gives two neighbouring columns the mean of those beside them. Where they lie within the
    // fall of a side, its 5 levels part into falls that each stand less than 3.1 levels, six times the noise of 75
    // lines, above it; but the flat between them is no rise. Here a pair in every four columns that the sides cross is
    // so repaired, which spreads their fall by a column more.
    cv::Mat scan = WithNoise(Blurred(ScanOf(TurnedPaper(2), kBacking - 5)), 4.4);
    for (const int side : {300, 899}) {
        for (int first = side - 20; first <= side + 20; first += 4) {
            cv::Mat repaired;
            cv::addWeighted(scan.col(first - 1), 0.5, scan.col(first + 2), 0.5, 0, repaired);
            repaired.copyTo(scan.col(first));
            repaired.copyTo(scan.col(first + 1));
        }
    }
    ExpectNear(FindPaper(scan), TurnedPaper(2), kBlurredWideEdgeTolerance + 1);
}

TEST(PaperArea, TakesNoCaptionsFootForThePapersEdge) {
    // On a paper as bright as the backing, a line of text whose letters rise to three heights shows no edge by its top;
    // its foot is a straight rise, but one that a fall comes before.
    cv::Mat scan(1300, 1200, CV_8UC1, kBacking);
    for (int x = 400, letter = 0; x <= 800; x += 25, ++letter) {
        const int top = 220 + 40 * (letter % 3);
        scan(cv::Rect(x - 12, top, 25, 330 - top)) = 60;
    }
    PaperAreaExtraction extraction;
    EXPECT_EQ(extraction.Exec(WithNoise(scan, 1.5)), AlgoResult::SUCCESS);
    EXPECT_FALSE(extraction.AreEdgesSupported());
}

TEST(PaperArea, KnowsWhenTheEdgesItFoundAreTheBackingsNoise) {
    // Far beyond the sensor's noise the paper's steps are broken up by the noise until too few of the lines sampled
    // see them, even through 25 lines, and the corners come out up to 350 pixels off; without paper no edge is seen at
    // all.
    const cv::Mat paper = ScanOf(TurnedPaper(2));
    const cv::Mat backing(paper.size(), CV_8UC1, kBacking);
    const struct {
        const char* what;
        cv::Mat scan;
    } cases[] = {
        {"paper, noise 15", WithNoise(paper, 15)},
        {"backing, noise 7", WithNoise(backing, 7)},
        {"backing, noise 10", WithNoise(backing, 10)},
    };
    for (const auto& [what, scan] : cases) {
        SCOPED_TRACE(what);
        PaperAreaExtraction extraction;
        EXPECT_EQ(extraction.Exec(scan), AlgoResult::SUCCESS);
        EXPECT_FALSE(extraction.AreEdgesSupported());
    }
}

TEST(PaperArea, TakesTheBorderForAnEdgeThatItCannotTrust) {
    // Without a top or a bottom edge the paper is not told from the backing at all.
    const Quad border = Quad::Of({0, 0, 1199, 1299});
    for (const cv::Mat& scan : {cv::Mat(1300, 1200, CV_8UC1, kBacking), ScanOf(TurnedPaper(11)),
                                WithNoise(ScanOf(TurnedPaper(2), kBacking), 1.5)}) {
        PaperAreaExtraction extraction;
        EXPECT_EQ(extraction.Exec(scan), AlgoResult::SUCCESS);
        EXPECT_EQ(extraction.CisPaperRect(), border);
        EXPECT_FALSE(extraction.AreEdgesSupported());
    }

    // The sides are looked for between the ends of the top and bottom edges, so they are lost with the bottom.
    EXPECT_EQ(FindPaper(ScanOf(Quad::Of({300, 200, 900, 1299}))), Quad::Of({0, 200, 1199, 1299}));
}

TEST(PaperArea, JudgesEachScanAfresh) {
    PaperAreaExtraction extraction;
    ASSERT_EQ(extraction.Exec(cv::Mat(1300, 1200, CV_8UC1, kBacking)), AlgoResult::SUCCESS);
    EXPECT_FALSE(extraction.AreEdgesSupported());
    ASSERT_EQ(extraction.Exec(ScanOf(TurnedPaper(2))), AlgoResult::SUCCESS);
    EXPECT_TRUE(extraction.AreEdgesSupported());
    ExpectNear(extraction.CisPaperRect(), TurnedPaper(2));
}

TEST(PaperArea, ErasesAStreakAndWhitensTheBacking) {
    const cv::Mat clean = ScanOf(Quad::Of({300, 200, 899, 1099}));
    cv::Mat scan = clean.clone();
    scan.colRange(610, 612) -= 40;

    PaperAreaExtraction extraction;
    ASSERT_EQ(extraction.Exec(scan), AlgoResult::SUCCESS);
    EXPECT_EQ(cv::norm(scan, clean), 0);

    extraction.FillOutsidePaper(scan);
    EXPECT_EQ(cv::countNonZero(scan == kBacking), 0);
    EXPECT_EQ(cv::countNonZero(scan == kPaper), 598 * 898);  // The edge lines themselves are painted over.
}

TEST(PaperArea, LeavesThePrintUnderAnEdgeThatMayBeAChartsTop) {
    // On a paper as bright as the backing, the top of a chart is the only edge seen, along a third of the width. Its
    // columns of patches step as a streak does just inside it, yet run only as far down as the chart.
    cv::Mat scan(1300, 1200, CV_8UC1, kBacking);
    for (int x = 400, column = 0; x < 800; x += 50, ++column) scan(cv::Rect(x, 300, 50, 400)) = column % 2 ? 60 : 120;
    const cv::Mat print = scan.clone();

    PaperAreaExtraction extraction;
    ASSERT_EQ(extraction.Exec(scan), AlgoResult::SUCCESS);
    EXPECT_FALSE(extraction.IsTopEdgeSeenAcross());
    EXPECT_EQ(cv::norm(scan, print), 0);
}

TEST(PaperArea, StaysInsideImagesLowerThanItsWindows) {
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(200, 1), cv::Size(1, 200), cv::Size(200, 20)}) {
        cv::Mat scan(size, CV_8UC1, kBacking);
        scan.rowRange(size.height / 4, size.height * 3 / 4) = kPaper;
        PaperAreaExtraction extraction;
        EXPECT_EQ(extraction.Exec(scan), AlgoResult::SUCCESS);
        EXPECT_EQ(extraction.CisPaperRect().rt.x, size.width - 1);
    }
}

}  // namespace
