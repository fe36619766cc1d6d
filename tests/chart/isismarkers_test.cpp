/*
 * Checks the steps that find a chart's bar, the markers on either side of it and the area and
 * rails of its patches, each fed with small made-up input. Marker rows come from a projection, get
 * a common spacing, and are then paired across the two sides to bound the patch area. Most
 * expectations sit close to a limit, so that a small shift of a threshold or of a tie-break shows
 * up. The cases share no state and can run in any order.
 */
#include <gmock/gmock.h>

#include "chart/isis/isisbarcandidate.h"
#include "chart/isis/isischartimage.h"
#include "chart/isis/isismarkerprojection.h"
#include "chart/isis/isispatcharea.h"

namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

// The ends get 0 and the middle `width`: a diamond of 60 at 100 fills 70 to 130. Nothing checks
// the range, so the whole diamond must fit in `projection`.
void AddDiamond(std::vector<int>& projection, int centre, int width) {
    for (int offset = -width / 2; offset <= width / 2; ++offset)
        projection[centre + offset] = width - 2 * std::abs(offset);
}

std::vector<double> RowsOf(const iSisPositioningMarkerList& list) {
    std::vector<double> rows;
    for (const iSisPositioningMarker& marker : list.markers) rows.push_back(marker.y);
    return rows;
}

// The spacing is taken as given and not worked out from `rows`, so a test can let the two
// disagree.
iSisPositioningMarkerList MarkersAt(const std::vector<double>& rows, MarkerSpacing spacing = {100, 4}) {
    iSisPositioningMarkerList list{{}, spacing};
    for (const double row : rows) list.markers.push_back({.y = row, .width = 60, .height = 40});
    return list;
}

// Four diamonds of 60 must remain. The larger one at 600, the flat block at 700 and the block cut
// off by the end of the area must not.
TEST(IsisMarkers, AreDiamondsOfOneSizeThatEndWithinTheArea) {
    std::vector<int> projection(900);
    for (const int centre : {100, 200, 300, 401}) AddDiamond(projection, centre, 60);
    AddDiamond(projection, 600, 90);
    std::fill_n(projection.begin() + 700, 60, 60);
    std::fill_n(projection.begin() + 880, 20, 60);

    for (const BarPos barPos : {BarPos::Top, BarPos::Bottom}) {
        const bool isMirrored = barPos == BarPos::Bottom;
        // The area starts at row 1000. Mirrored, index 100 becomes 799, hence row 1799, and the
        // list still runs downwards.
        iSisPositioningMarkerList list = ExtractPosMarkersFromVProjImage(
            barPos, 1000, isMirrored ? std::vector(projection.rbegin(), projection.rend()) : projection);
        AnalyzePositioningMarkerList(barPos, list);

        // The centroid includes the first row after a diamond, which draws it a little away from the bar.
        const auto rows = isMirrored ? std::vector{1498, 1599, 1699, 1799} : std::vector{1100, 1200, 1300, 1401};
        EXPECT_THAT(RowsOf(list), Pointwise(DoubleNear(0.3), rows));
        // Three gaps span the rows from 100 to 401, and all three vote for the interval.
        EXPECT_DOUBLE_EQ(list.spacing.interval, 301 / 3.0);
        EXPECT_EQ(list.spacing.vote, 3);
    }
}

TEST(IsisMarkers, RunsBridgeSmallBreaksAndIgnoreRowsOfText) {
    const auto longestRun = [](const std::string& row) {
        return GetLongestHorizontalRuns(cv::Mat(std::vector<uint8_t>(row.begin(), row.end()), true).t() == '#')[0];
    };
    // Breaks of 3 and 1 are bridged: 4 + 3 + 5 + 1 + 4 = 17.
    EXPECT_EQ(longestRun("..####...#####.####"), 17);
    // Neither the break of 4 nor the single one before the short run of 3 is bridged, which leaves
    // the 5.
    EXPECT_EQ(longestRun("####....#####.###"), 5);
    // The run of 6 at the end does not count either, since the row is broken up like text.
    EXPECT_EQ(longestRun("#.#.#.#.#.#.#.######"), 0);
}

// The left side has more votes, so its interval of 100 sets the limit of 20: 119 pairs with 100,
// but 220, exactly 20 from 200, stays alone. A fifth of the right side's 180 would have let it in.
TEST(IsisMarkers, PairWithinAFifthOfTheIntervalOfTheBetterSide) {
    const MarkerPairing pairing =
        MakePairPosMarker({MarkersAt({100, 200, 300, 400}, {100, 3}), MarkersAt({119, 220, 400}, {180, 1})});
    ASSERT_EQ(pairing.pairs.size(), 2);
    EXPECT_EQ(pairing.pairs[0].master.y, 119);
    EXPECT_EQ(pairing.pairs[0].slave.y, 100);
    EXPECT_EQ(pairing.pairs[1].slave.y, 400);
    EXPECT_EQ(MakePairPosMarker({MarkersAt({100}), {}}).Result(), AlgoResult::DETECT_NO_DATA);
}

TEST(IsisPatchArea, EndsAtTheLastRowOnWhichBothSidesAgree) {
    const iSisBar bar = iSisBar::At({500, 100, 1500, 160}, {2000, 2000});
    // `value()` throws when there is no area, so the case without one calls the function directly.
    const auto bottom = [&](const std::vector<double>& left, const std::vector<double>& right) {
        return Bounds::Of(ExtractISIPatchArea(bar, {MarkersAt(left), MarkersAt(right)}).value()).bottom;
    };
    const std::vector<double> rows = {300, 400, 500, 600, 700};
    EXPECT_EQ(ExtractISIPatchArea(bar, {MarkersAt(rows), MarkersAt(rows)}), (Bounds{465, 265, 1535, 760}.Rect()));
    // Sides 30 px apart at the last row, or a jump of 300 px on both, end the area at row 600,
    // plus 60.
    EXPECT_EQ(bottom(rows, {300, 400, 500, 600, 730}), 660);
    EXPECT_EQ(bottom({300, 400, 500, 600, 900}, {300, 400, 500, 600, 900}), 660);
    // With only two markers on one side, the end is not 60 below the last common row, which would
    // be 460.
    EXPECT_EQ(bottom({300, 400}, rows), 542);
    EXPECT_EQ(ExtractISIPatchArea(bar, {MarkersAt(rows), {}}), std::nullopt);
}

TEST(IsisMarkerSearch, StaysInsideASmallSheet) {
    const cv::Mat sheet(200, 400, CV_8UC1, cv::Scalar(210));
    // The bar leaves 5 columns free on either side, and OpenCV throws on a region that leaves the
    // image.
    const MarkerSearch search = ExtractPositioningMarkerList(sheet, iSisBar::At({5, 20, 395, 80}, sheet.size()), {});
    EXPECT_TRUE(search.columns.left.markers.empty() && search.columns.right.markers.empty());
}

TEST(IsisBarMargin, KeepsOnlyWhatLiesOnTheSheet) {
    cv::Mat sheet(100, 200, CV_8UC1, cv::Scalar(210));
    sheet.colRange(150, 200) = 30;
    iSisChartImage chart;
    chart.SetBarMarginImage(sheet, {-5, 90, 210, 20});  // The band grown by its rim runs off three sides.
    EXPECT_EQ(chart.barMarginQuad.BoundingBox().Rect(), cv::Rect(0, 90, 200, 10));
    ASSERT_EQ(chart.barMarginImage.size(), cv::Size(200, 10));
    EXPECT_EQ(cv::countNonZero(chart.barMarginImage == 30), 50 * 10);

    // Assigning a number writes into the existing pixels, so a mere view would now count 0.
    sheet = 0;  // A copy, which outlives changes to the sheet.
    EXPECT_EQ(cv::countNonZero(chart.barMarginImage), 200 * 10);
}

TEST(IsisBarCandidates, RankByToneThenDistanceThenLength) {
    const auto candidate = [](uint16_t label, int tone, int dist2Edge, int width) {
        iSisBarCandidate made;
        made.label = label;
        made.tone = tone;
        made.dist2Edge = dist2Edge;
        made.bar.width = width;
        return made;
    };
    // Tones 20 and 29 rank as equal, so 4 leads by its length. Widths 500 and 520 are also equal,
    // and 2 and 3 keep the order they came in. Tone 40 comes last despite its short distance and
    // great length.
    std::vector candidates = {candidate(0, 40, 10, 900), candidate(1, 20, 90, 900), candidate(2, 20, 50, 500),
                              candidate(3, 20, 50, 520), candidate(4, 29, 50, 600)};
    RankiSisBarCandidates(candidates);
    std::vector<int> labels;
    for (const iSisBarCandidate& ranked : candidates) labels.push_back(ranked.label);
    EXPECT_THAT(labels, ElementsAre(4, 2, 3, 1, 0));
}

TEST(IsisRails, AreAddedAndDroppedAwayFromTheBar) {
    const auto adjusted = [](BarPos position, int required) {
        iSisChartImage chart;
        chart.bar.position = position;
        chart.NumRowsAsDef = required;
        LineEquations rails = {{.intercept = 100}, {.intercept = 200}, {.intercept = 300}};
        // The step of 90 differs from the rails' own 100, which shows that added rails use the
        // argument: 300, 390, 480.
        AdjustIsisHorizontalLineCount(chart, rails, 90);
        std::vector<double> intercepts;
        for (const LineEquation& rail : rails) intercepts.push_back(rail.intercept);
        return intercepts;
    };
    EXPECT_THAT(adjusted(BarPos::Top, 0), ElementsAre(100, 200, 300));
    EXPECT_THAT(adjusted(BarPos::Top, 2), ElementsAre(100, 200));
    EXPECT_THAT(adjusted(BarPos::Top, 5), ElementsAre(100, 200, 300, 390, 480));
    EXPECT_THAT(adjusted(BarPos::Bottom, 2), ElementsAre(200, 300));
    // Added rails may lie above the image: 100 - 2 * 90 = -80.
    EXPECT_THAT(adjusted(BarPos::Bottom, 5), ElementsAre(-80, 10, 100, 200, 300));
}

}  // namespace
