// The steps from edge lines to centre lines.

#include <gmock/gmock.h>

#include "chart/centerlinedetection.h"
#include "chart/patchlinefitter.h"
#include "chart/patchmetricsanalyses.h"

using testing::DoubleNear;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pointwise;

namespace {

HoughBins BinsAt(const std::vector<int>& rhos) {
    HoughBins bins;
    for (const int rho : rhos) bins.push_back({200, rho, 100, kLineCentre});
    return bins;
}

/// The centres that the fitter finds in an image of `width`. All in pixels from its left border.
std::vector<double> FitCentres(const std::vector<double>& edges, int width, const PatchMetrics& metrics) {
    ChartImageBase chart;
    chart.image.create(1, width, CV_8UC1);
    LineEquations lines;
    for (const double edge : edges) lines.push_back({.intercept = edge - width / 2.0});

    PatchLineFitter fitter(chart, lines, LineDirection::Vertical);
    std::vector<double> centres;
    if (!fitter.FitPatchLine(metrics)) return centres;
    for (const LineEquation& line : fitter.GetCenterLines()) centres.push_back(line.intercept + width / 2.0);
    return centres;
}

std::vector<double> FitCentres(const std::vector<double>& edges, int width, double patch, double gap) {
    PatchMetrics metrics;
    metrics.patchWidth.mean = patch * kMmPerPixel;
    metrics.gapWidth.mean = gap * kMmPerPixel;
    return FitCentres(edges, width, metrics);
}

}  // namespace

TEST(PatchMetrics, AreTheCommonestDistancesOfTheEdges) {
    // Three patches of 200 bins with gaps of 20, and a double patch; the rows are butted and 300 bins high.
    const PatchMetrics metrics =
        PatchMetricsAnalyses::Analyze(BinsAt({10, 210, 230, 430, 450, 650, 670, 1090}), BinsAt({10, 310, 610}));
    EXPECT_NEAR(metrics.patchWidth.mean, 100 * kMmPerPixel, 1e-5);
    EXPECT_EQ(metrics.patchWidth.count, 3);
    EXPECT_NEAR(metrics.gapWidth.mean, 10 * kMmPerPixel, 1e-5);
    EXPECT_NEAR(metrics.patchHeight.mean, 150 * kMmPerPixel, 1e-5);
    EXPECT_EQ(metrics.gapHeight.count, 0);
}

TEST(PatchMetrics, CountASizeThatStraddlesABinEdgeAsOne) {
    // Five isolated patches of 6.5 mm, measured on either side of that bin edge (154 bins are 6.52 mm, 152 are 6.43),
    // and four gaps of 5.2 mm (123 bins) between them.
    const PatchMetrics metrics =
        PatchMetricsAnalyses::Analyze(BinsAt({0, 154, 277, 429, 552, 706, 829, 981, 1104, 1258}), {});
    EXPECT_NEAR(metrics.patchWidth.mean, (3 * 154 + 2 * 152) / 5.0 / 2 * kMmPerPixel, 1e-5);
    EXPECT_EQ(metrics.patchWidth.count, 5);
}

TEST(PatchMetrics, BreakATieByVotesAndThenForTheLargerSize) {
    HoughBins lines = BinsAt({10, 210, 610});
    EXPECT_NEAR(PatchMetricsAnalyses::Analyze(lines, {}).patchWidth.mean, 200 * kMmPerPixel, 1e-5);
    lines[0].votes += 1;
    EXPECT_NEAR(PatchMetricsAnalyses::Analyze(lines, {}).patchWidth.mean, 100 * kMmPerPixel, 1e-5);
}

TEST(PatchMetrics, TakeTheSmallerOfTwoSizesWhenTheLargerShowsItsHalves) {
    // Six patches of 160 bins, the edge between the first two and that between the next two unseen: two sizes of 320
    // bins and then two of 160 bins, which make up the larger one. The larger sizes have the stronger lines.
    HoughBins lines = BinsAt({0, 320, 640, 800, 960});
    lines[0].votes = 500;
    EXPECT_NEAR(PatchMetricsAnalyses::Analyze(lines, {}).patchWidth.mean, 80 * kMmPerPixel, 1e-5);
}

TEST(PatchLineFitter, PutsALineThroughEveryPatch) {
    struct Case {
        const char* name;
        std::vector<double> edges;
        int width;
        double patch;
        double gap;
        std::vector<double> centres;
    };
    const Case cases[] = {
        {"gaps", {0, 2, 50, 52, 100, 102}, 104, 48, 2, {26, 76}},
        {"a missing boundary", {0, 50, 150, 200}, 202, 50, 0, {25, 75, 125, 175}},
        {"missing boundaries before the run", {0, 150, 200, 250}, 252, 50, 0, {25, 75, 125, 175, 225}},
        {"a stray line in a patch", {0, 2, 17, 50, 52}, 54, 48, 2, {26}},
        {"a stray line off the grid", {0, 50, 100, 225}, 226, 50, 0, {25, 75, 125, 175}},
        {"no outer edges", {100, 150}, 242, 50, 0, {25, 75, 125, 175, 225}},
        {"no outer edges, with gaps", {100, 110, 210, 220}, 320, 100, 10, {50, 160, 270}},
        {"a gap with its low edge alone", {0, 100, 110, 210, 320}, 322, 100, 10, {50, 160, 270}},
        {"a gap with its high edge alone", {0, 100, 110, 220, 320}, 322, 100, 10, {50, 160, 270}},
        // Spacers of 25 px beside patches of 80: wider than a gap may be, so the metrics find no gap.
        {"spacers", {0, 80, 105, 185, 210, 290, 315, 395}, 396, 80, 0, {40, 145, 250, 355}},
        {"a spacer with its low edge alone", {0, 80, 105, 185, 290, 315, 395}, 396, 80, 0, {40, 145, 250, 355}},
        // Two patches between a spacer's low edge and the chart's end: they begin a spacer from that edge.
        {"two patches after a spacer's low edge alone",
         {0, 80, 105, 185, 210, 290, 500},
         501,
         80,
         0,
         {40, 145, 250, 355, 460}},
        {"two patches before a spacer's high edge alone",
         {0, 210, 290, 315, 395, 420, 500},
         501,
         80,
         0,
         {40, 145, 250, 355, 460}},
        {"two patches between gaps with both edges", {0, 100, 110, 320, 330, 430}, 431, 100, 10, {50, 160, 270, 380}},
        // Dark patches beside dark spacers: of three gaps only one edge each shows. The patch beyond the last of them
        // fits without a gap, so that line is its edge, and the patch before it ends a gap earlier.
        {"gaps with one edge each, the last of them that of the patch beyond",
         {0, 100, 220, 330, 430, 440, 540},
         541,
         100,
         10,
         {50, 160, 270, 380, 490}},
        {"gaps with one edge each, the first of them that of the patch before",
         {0, 100, 110, 210, 320, 440, 540},
         541,
         100,
         10,
         {50, 160, 270, 380, 490}},
        {"two patches between gaps that show one edge each",
         {0, 100, 110, 210, 440, 540},
         541,
         100,
         10,
         {50, 160, 270, 380, 490}},
        // Of three gaps in a row with only their high edges, the first follows a gap that shows both edges, and that
        // one's patch ends a gap before it: that line is the edge of the patch after it.
        {"gaps with one edge each, the first of them that of the patch after",
         {0, 100, 110, 220, 330, 440, 540},
         541,
         100,
         10,
         {50, 160, 270, 380, 490}},
        {"gaps with one edge each, the last of them that of the patch before",
         {0, 100, 210, 320, 430, 440, 540},
         541,
         100,
         10,
         {50, 160, 270, 380, 490}},
        // The same where the patch beyond is the chart's first or last, which fills up to its edge.
        {"gaps with one edge each, the last patch filling up to the chart's end",
         {0, 110, 220, 320},
         321,
         100,
         10,
         {50, 160, 270}},
        {"gaps with one edge each, the first patch filling up from the chart's start",
         {0, 100, 210, 320},
         321,
         100,
         10,
         {50, 160, 270}},
        // Runs of gaps that show one edge each: only what ends the run, the chart's end or a gap that shows both edges,
        // tells which edge each shows, and each patch tells the next.
        {"four gaps with their low edges alone", {0, 100, 210, 320, 430, 540}, 541, 100, 10, {50, 160, 270, 380, 490}},
        {"four gaps with their high edges alone", {0, 110, 220, 330, 440, 540}, 541, 100, 10, {50, 160, 270, 380, 490}},
        {"gaps with their low edges alone around one that shows neither",
         {0, 100, 210, 430, 540, 650},
         651,
         100,
         10,
         {50, 160, 270, 380, 490, 600}},
        {"four gaps with their high edges alone after one that shows both",
         {0, 100, 110, 220, 330, 440, 550, 650},
         651,
         100,
         10,
         {50, 160, 270, 380, 490, 600}},
        {"a chain of three groups, its gap with the low edge alone", {0, 100, 210}, 211, 100, 10, {50, 160}},
        {"a chain of three groups, its gap with the high edge alone", {0, 110, 210}, 211, 100, 10, {50, 160}},
        // Spacers of 10 px around the chart too, the last or the first of which shows only its far edge.
        {"a spacer around the chart with its far high edge alone",
         {0, 10, 110, 120, 220, 230, 340},
         342,
         100,
         10,
         {60, 170, 280}},
        {"a spacer around the chart with its far low edge alone",
         {0, 110, 120, 220, 230, 330, 340},
         342,
         100,
         10,
         {60, 170, 280}},
        // The ends of a bar above the strip, 135 px beyond it on either side, and spacers of 24 px, which the fit
        // groups. The centres beyond the strip are extrapolated over the bar's overhang, where the colour checks find
        // bare paper.
        {"a header bar that overhangs the strip",
         {0, 135, 295, 319, 479, 503, 663, 798},
         799,
         160,
         0,
         {55, 215, 399, 583, 743}},
        // The patches beside the hidden spacers are as black as they: one spacer shows, between two whole patches.
        {"a single spacer between two whole patches",
         {0, 100, 124, 224, 496, 596},
         597,
         100,
         0,
         {50, 174, 298, 422, 546}},
        {"two stray lines are no spacers",
         {0, 50, 70, 100, 150, 170, 200, 250, 300, 350},
         352,
         50,
         0,
         {25, 75, 125, 175, 225, 275, 325}},
        // Like the stems of row labels beside the first column: a run from it is as long as the true one.
        {"a stray line just before the first boundary", {5, 25, 75, 125, 175}, 200, 50, 0, {50, 100, 150}},
        // Noise doubled a boundary without gap: the patch beside the stray line would come up short by its distance.
        {"a boundary doubled into the patch after it", {0, 100, 106, 200, 300}, 301, 100, 0, {50, 150, 250}},
        {"a boundary doubled into the patch before it", {0, 94, 100, 200, 300}, 301, 100, 0, {50, 150, 250}},
        {"a doubled boundary beside a missing one", {0, 100, 106, 300, 400}, 401, 100, 0, {50, 150, 250, 350}},
        // Only the far boundary of the middle patch cuts it short; the near one was doubled into the patch before.
        {"a patch between two doubled boundaries", {0, 97, 100, 194, 200, 300}, 301, 100, 0, {50, 150, 250}},
        {"a patch cut short between gaps", {0, 97, 105, 195, 203, 300}, 301, 97, 8, {48.5, 150, 251.5}},
        {"no two edges one patch apart", {0, 100, 200}, 202, 50, 0, {}},
        {"a single edge", {50}, 100, 50, 0, {}},
        {"patches too small", {0, 40, 80}, 82, 40, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(FitCentres(c.edges, c.width, c.patch, c.gap), Pointwise(DoubleNear(1e-6), c.centres)) << c.name;
    }
}

TEST(PatchLineFitter, TakesNoGapFromABoundaryThatNoiseDoubled) {
    // Four patches of 100 px without gaps, whose first boundary noise doubled 6 px into the second patch: the one
    // distance that the metrics find in the range of a gap.
    const std::vector<double> edges = {0, 100, 106, 200, 300, 400};
    const PatchMetrics metrics = PatchMetricsAnalyses::Analyze(BinsAt({0, 200, 212, 400, 600, 800}), {});
    ASSERT_EQ(metrics.gapWidth.count, 1);
    EXPECT_THAT(FitCentres(edges, 401, metrics), Pointwise(DoubleNear(1e-6), std::vector<double>{50, 150, 250, 350}));
}

// Four patches of 100 px parted by spacers of 18 px, narrow enough for gaps; the second patch is as black as they and
// hides the two beside it. The metrics find the one that shows beside fewer than every second patch and leave it out,
// but the two patches beside it are whole: it is the chart's gap. A boundary that noise doubled as far apart cuts the
// patch beside it short by that much, and stays no gap. So does a break between two blocks of a chart whose patches
// butt: the first block's missing boundaries and its first patch lie one patch apart, not one patch and a gap.
TEST(PatchLineFitter, TakesAGapThatPartsTwoWholePatchesThoughTheMetricsLeftItOut) {
    struct Case {
        const char* name;
        std::vector<double> edges;
        std::vector<double> centres;
    };
    for (const auto& [name, edges, centres] :
         {Case{"a spacer", {0, 100, 236, 336, 354, 454}, {50, 168, 286, 404}},
          Case{"a doubled boundary", {0, 100, 110, 200, 300, 400, 500}, {50, 150, 250, 350, 450}},
          // Butted patches in two blocks, 12 px apart: beside the patches that butt, the gap is none of the chart's.
          Case{"a break between butted blocks",
               {0, 300, 400, 412, 512, 612, 712, 812},
               {50, 150, 250, 350, 462, 562, 662, 762}}}) {
        SCOPED_TRACE(name);
        std::vector<int> rhos;
        for (const double edge : edges) rhos.push_back(static_cast<int>(edge * kHoughResRho));
        const PatchMetrics metrics = PatchMetricsAnalyses::Analyze(BinsAt(rhos), {});
        ASSERT_EQ(metrics.gapWidth.count, 1);
        const int width = static_cast<int>(edges.back()) + 1;
        EXPECT_THAT(FitCentres(edges, width, metrics), Pointwise(DoubleNear(0.01), centres));
    }
}

TEST(CenterLineDetection, WidensItsToleranceUntilAPairEnclosesAPatch) {
    EXPECT_EQ(DetectCenterLines(BinsAt({100, 230, 360, 510}), 128, 12), BinsAt({165, 295}));
    EXPECT_EQ(DetectCenterLines(BinsAt({100, 250}), 128, 12), BinsAt({175}));
    EXPECT_THAT(DetectCenterLines(BinsAt({100, 270}), 128, 12), IsEmpty());
    EXPECT_THAT(DetectCenterLines(BinsAt({100, 200}), 100, 12), IsEmpty());
}

TEST(CenterLineDetection, FillsInAndContinuesAtTheCommonestInterval) {
    const HoughBins detected = BinsAt({165, 295, 425, 685});
    EXPECT_EQ(DetectCenterLineInterval(detected), 130);

    CenterLines centres = InterpolateCenterLine({detected, 125});
    EXPECT_EQ(centres.interval, 130);
    ExtrapolateCenterLines(centres, 0, 840);
    EXPECT_THAT(centres.lines,
                ElementsAre(HoughBin{200, 35, 0, kLineCentre | kLineExtrapolated}, detected[0], detected[1],
                            detected[2], HoughBin{200, 555, 100, kLineCentre | kLineInterpolated}, detected[3]));
}
