/*
 * Checks how a sheet is framed in white, how a list of charts is ordered and how overlapping
 * charts become one. Charts are cut from a sheet and handed over to a ChartImageList, which owns
 * them; Sort and MergeOverlappingCharts then change that list in place.
 */
#include "chart/chartimagelist.h"

#include <gmock/gmock.h>

#include <opencv2/imgproc.hpp>

#include "chart/chartmerge.h"

namespace {

using testing::ElementsAre;

TEST(SheetImage, IsFramedInWhiteWithoutTouchingItsSource) {
    const cv::Mat content = cv::Mat::zeros(10, 9, CV_8UC1);
    VQImageBase sheet;
    sheet.SetImage(content, 0.2, 0.2);
    // The margins are fractions of the content, rounded down: 0.2 of 9 columns gives 1 on each
    // side, 0.2 of 10 rows gives 2.
    EXPECT_EQ(sheet.image.size(), cv::Size(11, 14));
    EXPECT_EQ(cv::boundingRect(sheet.image != 255), cv::Rect(1, 2, 9, 10));

    sheet.SetImage(content, -1, 0.2);
    // A negative margin adds no frame, and the sheet then shares its pixels with the source.
    EXPECT_EQ(sheet.image.data, content.data);
}

TEST(ChartImageList, SortsByConfidenceThenSizeThenPositionAndRenumbers) {
    struct Row {
        ChartType type;
        int8_t confidence;
        size_t patchCount;
        cv::Point2d firstCentre;
    };
    const std::vector<Row> rows = {
        {ChartType::InvalidSize, 5, 9, {}}, {ChartType::Standard, 5, 0, {}},   {ChartType::Standard, 3, 9, {}},
        {ChartType::Strip, 5, 2, {1, 20}},  {ChartType::Strip, 5, 2, {9, 10}}, {ChartType::Strip, 5, 2, {5, 10}},
        {ChartType::iSis, 5, 3, {9, 90}},   {ChartType::None, 5, 9, {}},
    };
    ChartImageList charts;
    for (const Row& row : rows) {
        auto chart = std::make_unique<ChartImageBase>();
        chart->chartType = row.type;
        // The width serves as a tag that remembers where the chart stood before sorting.
        chart->width = static_cast<int>(charts.Number());
        chart->patchList.confidence = row.confidence;
        chart->patchList.patches.resize(row.patchCount);
        for (PatchInfo& patch : chart->patchList.patches) patch.centre = row.firstCentre;
        charts.Add(std::move(chart));
    }

    charts.Sort();

    std::vector<int> formerPositions;
    for (const auto& chart : charts) {
        EXPECT_EQ(chart->id, formerPositions.size());
        formerPositions.push_back(chart->width);
    }
    // Row 1 follows row 2 despite its higher confidence, as it has no patches. The three strips
    // tie on confidence and size, and go by y, then by x.
    EXPECT_THAT(formerPositions, ElementsAre(6, 5, 4, 3, 2, 1, 0, 7));
}

TEST(ChartMerge, NeedsACornerOfOneBoxInTheOther) {
    const Quad box = Quad::Of({10, 10, 20, 20});
    EXPECT_EQ(MergeChartQuads(box, Quad::Of({0, 0, 30, 30})), Quad::Of({0, 0, 30, 30}));
    // Boxes that share only an edge, here at x = 20, still merge; one pixel further they do not.
    EXPECT_EQ(MergeChartQuads(box, Quad::Of({20, 15, 30, 25})), Quad::Of({10, 10, 30, 25}));
    EXPECT_EQ(MergeChartQuads(box, Quad::Of({21, 15, 30, 25})), std::nullopt);
    // The band crosses the box from side to side, yet neither holds a corner of the other.
    EXPECT_EQ(MergeChartQuads(box, Quad::Of({0, 12, 30, 18})), std::nullopt);
}

TEST(ChartMerge, ComparesEachPairOnceAndSparesIsisCharts) {
    VQImageBase sheet;
    sheet.SetImage(cv::Mat::zeros(100, 100, CV_8UC1));
    ChartImageList charts;
    const auto add = [&](ChartType type, const cv::Rect& area) {
        auto chart = CreateChartImage(type);
        chart->CutFrom(sheet, area);
        charts.Add(std::move(chart));
    };
    add(ChartType::iSis, {0, 0, 100, 100});
    add(ChartType::Standard, {0, 0, 20, 20});
    add(ChartType::Standard, {30, 0, 5, 5});
    add(ChartType::Standard, {15, 15, 30, 30});

    MergeOverlappingCharts(sheet, charts);

    std::vector<cv::Size> sizes;
    for (const auto& chart : charts) sizes.push_back(chart->image.size());
    // The first and third standard charts merge into 45 by 45, which now covers the small chart.
    // That pair was compared before the growth and is not compared again, so the small one stays.
    EXPECT_THAT(sizes, ElementsAre(cv::Size(100, 100), cv::Size(45, 45), cv::Size(5, 5)));
}

}  // namespace
