#include "imaging/houghlinedetection.h"

#include <gmock/gmock.h>

#include <opencv2/imgproc.hpp>

#include "imaging/houghpeaks.h"
#include "imaging/houghpruning.h"

using testing::ElementsAre;
using testing::IsEmpty;

TEST(Hough, FindsOneEdgeAsOneBinAndNothingInAnEmptyImage) {
    cv::Mat image = cv::Mat::zeros(800, 1200, CV_8UC1);
    HoughLineDetection detector(LineDirection::Horizontal);
    EXPECT_THAT(detector.DetectLines(image), IsEmpty());
    image(cv::Rect(100, 400, 1000, 1)) = 255;
    // The line lies in row 841 at column 200, and columns 198 to 202 hold all its 1,000 votes in that row. It is in
    // focus, with at least 500 votes in a bin, from column 195 to 205, as far to one side as to the other. So the
    // centre of gravity of those columns lies just short of row 841 and column 200, as that of the whole region did,
    // and is truncated.
    EXPECT_THAT(detector.DetectLines(image), ElementsAre(HoughBin{199, 840, 1000}));
}

TEST(Hough, RecoversTiltedLinesInBothDirections) {
    cv::Mat image = cv::Mat::zeros(500, 1001, CV_8UC1);
    const std::vector<int> starts = {40, 140, 175, 300, 450};
    for (const int y : starts) cv::line(image, {0, y}, {1000, y + 10}, 255);

    for (const LineDirection direction : {LineDirection::Horizontal, LineDirection::Vertical}) {
        HoughLineDetection detector(direction);
        const HoughBins bins = detector.DetectLines(direction == LineDirection::Horizontal ? image : image.t());
        const LineEquations lines = detector.MakeLineEquations(bins, {0, 0});
        ASSERT_EQ(lines.size(), starts.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].At(500), starts[i] + 5, 1.5);
            EXPECT_NEAR(lines[i].slope, 0.01, 0.003);  // The stairs of a pixel line pull toward 0.
        }
    }
}

TEST(Hough, CountsEveryVoteEvenOfLinesOutsideTheHistogram) {
    const cv::Mat image(40, 300, CV_8UC1, cv::Scalar(255));
    const cv::Mat1w hist = HoughLineDetection(LineDirection::Horizontal).TransformToHoughHist(image, 1);
    for (int theta = 0; theta < hist.cols; ++theta) ASSERT_EQ(cv::sum(hist.col(theta))[0], 40 * 300) << theta;
}

TEST(Hough, KeepsAFullBinFullInsteadOfWrappingRound) {
    const cv::Mat line(1, 70'000, CV_8UC1, cv::Scalar(255));
    HoughLineDetection detector(LineDirection::Horizontal);
    const cv::Mat1w hist = detector.TransformToHoughHist(line);
    EXPECT_EQ(hist(detector.CentreRho(), hist.cols / 2), UINT16_MAX);
}

TEST(Hough, TruncatesTheCentreOfAPeak) {
    cv::Mat1w hist = cv::Mat1w::zeros(20, 20);
    hist(6, 7) = 49;  // 49 * (1.0 / 49) is just below 1.
    EXPECT_THAT(PickOutPeakBins(hist), ElementsAre(HoughBin{6, 5, 49}));
}

TEST(Hough, MeasuresTheBandClearedBesideAPeakAtTheAngleOfItsLine) {
    // Three lines at the angle of column 200. The peak of the strongest is the first of its largest bins, in column
    // 195. The line in row 221 shows only from column 198 on: at the angles below, its votes went with the region of a
    // neighbour found before. A band measured in column 195 would reach past it to the line in row 100 and clear it,
    // and so would one that read only the rows of the peak's parity.
    cv::Mat1w hist = cv::Mat1w::zeros(400, 401);
    hist(cv::Range(300, 301), cv::Range(195, 206)) = 100;
    hist(cv::Range(221, 222), cv::Range(198, 206)) = 60;
    hist(cv::Range(100, 101), cv::Range(190, 211)) = 60;

    std::vector<int> rhos;
    for (const HoughBin& line : PickOutPeakBins(hist)) rhos.push_back(line.rho);
    EXPECT_THAT(rhos, ElementsAre(300, 100, 221));
}

TEST(Hough, PrunesDoubleWeakAndCrookedLines) {
    HoughBins lines = {{200, 100, 40'000}, {220, 103, 30'000}, {200, 107, 10}};
    MergeClosePeaks(lines);
    EXPECT_THAT(lines, ElementsAre(HoughBin{210, 101, 70'000}, HoughBin{200, 107, 10}));

    lines = {{200, 540, 30}, {200, 500, 100}, {200, 460, 20}, {260, 480, 90}, {260, 700, 5}};
    RemoveWeakNeighborLines(lines, 200);
    EXPECT_THAT(lines, ElementsAre(HoughBin{200, 500, 100}, HoughBin{200, 540, 30}, HoughBin{260, 700, 5}));

    // The crooked line lies beyond the strongest line's reach, but near the one kept beside it.
    lines = {{200, 500, 100}, {200, 590, 90}, {250, 600, 20}};
    RemoveWeakNeighborLines(lines, 200);
    EXPECT_THAT(lines, ElementsAre(HoughBin{200, 500, 100}, HoughBin{200, 590, 90}));

    lines = {{200, 1, 50}, {201, 2, 50}, {350, 3, 40}, {202, 4, 30}};
    RemoveOutlierOnNeighborLine(lines);
    EXPECT_THAT(lines, ElementsAre(HoughBin{200, 1, 50}, HoughBin{201, 2, 50}, HoughBin{202, 4, 30}));
}

TEST(Hough, KeepsBothEdgesOfANarrowGapAtTheirAngle) {
    // Far from the lines' angle their votes spread and run together across the gap, so that a centre of gravity over
    // all of them is pulled towards the partner and towards the middle angle.
    constexpr int kRise = 10;  // pixels over the length of 1,000, 0.57 degrees
    constexpr int kGap = 12;   // pixels, 1 mm
    constexpr double kSlope = kRise / 999.0;
    cv::Mat image = cv::Mat::zeros(400, 1200, CV_8UC1);
    const std::vector<int> starts = {100, 100 + kGap, 260, 260 + kGap};
    for (const int y : starts) cv::line(image, {100, y}, {1099, y + kRise}, 255);

    HoughLineDetection detector(LineDirection::Horizontal);
    const LineEquations lines = detector.MakeLineEquations(detector.DetectLines(image), {0, 0});
    ASSERT_EQ(lines.size(), starts.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].slope, kSlope, 0.001) << i;
        EXPECT_NEAR(lines[i].At(600), starts[i] + 500 * kSlope, 0.5) << i;
    }
}

TEST(Hough, DropsALineThatCrossesTheEdgeBesideIt) {
    // The two edges of a 1 mm gap down a column of eight patches, as the edge filter leaves them: a pixel apart from
    // patch to patch, and one side without edges beside two pale patches. What is left of their votes lines up into a
    // third line, tilted, that crosses the right edge inside the image.
    constexpr int kPitch = 92;       // pixels
    constexpr int kEdgeLength = 43;  // pixels
    // The columns of the left and the right edge beside each patch from the top, -1 where none shows.
    const std::vector<std::pair<int, int>> edges = {{11, 23}, {11, 23}, {10, 22}, {10, 22},
                                                    {10, -1}, {11, -1}, {10, 23}, {10, 22}};
    cv::Mat image = cv::Mat::zeros(760, 40, CV_8UC1);
    for (int row = 0; row < std::ssize(edges); ++row) {
        const int top = 38 + row * kPitch;
        for (const int x : {edges[row].first, edges[row].second}) {
            if (x >= 0) cv::line(image, {x, top}, {x, top + kEdgeLength - 1}, 255);
        }
    }

    HoughLineDetection detector(LineDirection::Vertical);
    const LineEquations lines = detector.MakeLineEquations(detector.DetectLines(image), {0, 0});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].At(368), 10.5, 1);
    EXPECT_NEAR(lines[1].At(368), 22.5, 1);
    for (const LineEquation& line : lines) EXPECT_NEAR(line.slope, 0, 0.003);
}
