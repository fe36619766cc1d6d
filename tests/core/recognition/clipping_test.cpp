/*
 * Clips a recognised scan to rectangles and uses the clipped image and its rectangles to find the
 * same chart on another sheet. Clip hands a sheet's own scan to ClippingChart, which keeps the
 * result in the core; ClippedPoints and GetClippingData read it from there. The matching tests put
 * such a picture into a chart definition, whose imageFlag makes MatchingChart work by image.
 * Failures must leave neither clipping nor matching data behind.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "recognisedsheet.h"

namespace {

const sim::AreaDesign kUpper = {.origin = {20, 25}, .rows = 6, .cols = 9, .palette = sim::Palette::Strong};
const sim::AreaDesign kLower = {.origin = {45, 110}, .rows = 5, .cols = 7, .palette = sim::Palette::Strong};
const sim::SheetDesign kSheet = {.size = sim::kA5, .areas = {kUpper, kLower}};

/// `regions` are in millimetres.
ZR5_ClipRects RectsOf(const std::vector<cv::Rect2d>& regions) {
    // The rectangles are in hundredths of a millimetre and list all four corners: left top, right
    // top, left bottom, right bottom. A region from 36 mm on thus starts at 3600.
    ZR5_ClipRects rects{};
    for (const cv::Rect2d& region : regions) {
        const cv::Point_<uint32_t> first = cv::Point(region.tl() * 100);
        const cv::Point_<uint32_t> last = cv::Point(region.br() * 100);
        rects.rects[rects.count++] = {{first.x, first.y}, {last.x, first.y}, {first.x, last.y}, {last.x, last.y}};
    }
    return rects;
}

ErrorCode Clip(RecognisedSheet& sheet, const ZR5_ClipRects& rects) {
    return sheet.core.ClippingChart(rects, sheet.scan.data, sheet.scan.cols, sheet.scan.rows);
}

MeasurePoints ClippedPoints(CQuillmarCore& core) {
    ZR5_ChartLayout layout{};
    // The layout comes first because it tells how many points there are to make room for.
    core.Buffer().GetChartData(&layout, nullptr);
    MeasurePoints points(layout.allPatchCount);
    core.GetClippingData(nullptr, nullptr, points);
    return points;
}

/// The definition of `design` with its picture and a rectangle on each area.
ZR5_ChartCoordinate DefineByImage(const sim::SheetDesign& design, const cv::Mat& picture) {
    ZR5_ChartCoordinate definition = DefinitionOf(design, picture);
    std::vector<cv::Rect2d> regions;
    for (const sim::AreaDesign& area : design.areas) regions.push_back(area.Outline());
    // DefinitionOf supplies the layout and the picture; the outlines tell the matching where on
    // the picture the areas lie.
    definition.clipRects = RectsOf(regions);
    return definition;
}

TEST(Clipping, RecognisesWhatLiesInsideItsRectanglesAndNothingElse) {
    RecognisedSheet sheet(kSheet, {.position = 0.2, .skew = -1});
    // Starts on the third column and second row of kUpper, so its outline cuts patches out of the
    // middle of an area.
    const sim::AreaDesign partOfUpper = {.origin = {36, 33}, .rows = 4, .cols = 5};
    // One sheet is clipped three times in a row, so each clipping must fully replace the one
    // before.
    for (const auto& areas : {std::vector{kLower}, {partOfUpper}, {kUpper, kLower}}) {
        std::vector<cv::Rect2d> regions;
        for (const sim::AreaDesign& area : areas) regions.push_back(area.Outline());
        ASSERT_EQ(Clip(sheet, RectsOf(regions)), kOk);
        EXPECT_TRUE(AreCentresOf(ClippedPoints(sheet.core), areas));
    }
}

TEST(Clipping, HandsOutItsImageOnlyWhereThereIsRoom) {
    RecognisedSheet sheet(kSheet);
    ASSERT_EQ(Clip(sheet, RectsOf({kLower.Outline()})), kOk);
    // A record without a pixel pointer asks for the size alone.
    ZR5_ImageData size{};
    ASSERT_EQ(sheet.core.GetClippingData(&size, nullptr), kOk);
    EXPECT_NEAR(size.width, sim::kA5.width * sim::kPixelsPerMm, 5);

    std::vector<uint8_t> pixels(size_t{size.width} * size.height);
    // One row too few, which must be refused before anything is copied into `pixels`.
    ZR5_ImageData image = {size.width, size.height - 1, 8, 0, pixels.data()};
    MeasurePoints points(kLower.PatchCount());
    EXPECT_EQ(sheet.core.GetClippingData(&image, nullptr), 2133);
    ZR5_ImageData widthAlone = {size.width, 0, 8, 0, pixels.data()};
    EXPECT_EQ(sheet.core.GetClippingData(&widthAlone, nullptr), 2133) << "a height of 0 leaves no room";
    ++image.height;
    EXPECT_EQ(sheet.core.GetChartImageAndMeasPoint(image, points), kOk);
    EXPECT_TRUE(AreCentresOf(points, {kLower}));
    // About 20 pixels in from the bottom right corner the image must show bare paper, which proves
    // that it was filled to its end.
    EXPECT_NEAR(pixels[pixels.size() - 20 * size.width - 20], kSheet.paperLevel, 10);
}

TEST(Clipping, LeavesNoDataAfterAFailure) {
    const ZR5_ClipRects sound = RectsOf({kLower.Outline()});
    // A single pixel is enough here: this core has no recognised sheet and refuses before the
    // image matters.
    const uint8_t pixel = 0;
    EXPECT_EQ(CQuillmarCore().ClippingChart(sound, &pixel, 1, 1), 2093);

    RecognisedSheet sheet(kSheet);
    // A clipping that works comes first, so that the check below shows the failure has discarded
    // it.
    ASSERT_EQ(Clip(sheet, sound), kOk);
    EXPECT_EQ(Clip(sheet, RectsOf({})), 2089);
    EXPECT_FALSE(sheet.core.HasClippingData());

    ZR5_ClipRects wild;
    // The count is now far beyond the array and is refused as a parameter. With a count of 1 the
    // corners still hold the largest value, lie off the sheet and give the same number as no
    // rectangle at all.
    std::memset(&wild, 0xFF, sizeof(wild));
    EXPECT_EQ(Clip(sheet, wild), 1001);
    wild.count = 1;
    EXPECT_EQ(Clip(sheet, wild), 2089);
    EXPECT_EQ(sheet.core.ClippingChart(sound, &pixel, 0, 100), 1001);
    EXPECT_NE(sheet.core.ClippingChart(sound, sheet.scan.data, 1200, 300), kOk) << "the paper does not fit";
}

TEST(MatchingByImage, FindsAClippedChartOnTheNextSheet) {
    ZR5_ChartCoordinate definition{};
    // Declared outside the block, since the definition points to these pixels after the first
    // sheet and its core are gone.
    cv::Mat picture;
    {
        RecognisedSheet first(kSheet, {.skew = -1});
        ASSERT_EQ(Clip(first, RectsOf({kLower.Outline()})), kOk);
        first.core.Buffer().GetChartData(nullptr, &definition);
        // pImage is still null, so this call gives only the size and the rectangles; once the
        // picture has that size, a second call copies the pixels.
        first.core.GetClippingData(&definition.chartImage, &definition.clipRects);
        picture = cv::Mat1b(cv::Size_(definition.chartImage.width, definition.chartImage.height));
        definition.chartImage.pImage = picture.data;
        definition.imageFlag = 1;
        first.core.GetClippingData(&definition.chartImage, nullptr);
    }

    // Lies elsewhere on the scanner and is skewed the other way, so positions from the first sheet
    // would not fit.
    RecognisedSheet next(kSheet, {.position = 0.7, .skew = 0.8});
    ZR5_ChartCoordinate matched{};
    MeasurePoints points(kLower.PatchCount());
    ASSERT_EQ(next.core.MatchingChart(matched, points, definition), kOk);
    EXPECT_EQ(matched.imageFlag, 1);
    EXPECT_EQ(matched.clipRects.count, 1);
    EXPECT_TRUE(AreCentresOf(points, {kLower}));
    EXPECT_TRUE(AreCentresOf(PlannedPoints(next), {kLower}, kOnTheScan));
}

TEST(MatchingByImage, FallsBackOnTheDefinitionWhenThePatchCountDiffers) {
    RecognisedSheet sheet(kSheet, {.skew = 0.8});
    ZR5_ChartCoordinate definition = DefineByImage(kSheet, sheet.scanner.Sheet().Image());
    const sim::AreaDesign partOfUpper = {.origin = {28, 33}, .rows = 4, .cols = 7};
    const ZR5_ChartCoordinate fewer = DefinitionOf({.size = sim::kA5, .areas = {partOfUpper, kLower}});
    // Replaces each field before imageFlag, the layout and coordinates among them, and leaves the
    // flag, picture and rectangles. The picture then shows 6 * 9 + 5 * 7 = 89 patches while the
    // definition counts 4 * 7 + 35 = 63.
    std::memcpy(&definition, &fewer, offsetof(ZR5_ChartCoordinate, imageFlag));

    ZR5_ChartCoordinate matched{};
    MeasurePoints points(definition.allPatchCount);
    ASSERT_EQ(sheet.core.MatchingChart(matched, points, definition), kOk);
    EXPECT_TRUE(AreCentresOf(points, {partOfUpper, kLower}));
    EXPECT_TRUE(AreCentresOf(PlannedPoints(sheet), {partOfUpper, kLower}));
}

TEST(MatchingByImage, RefusesFlatRectanglesAndAnotherChart) {
    RecognisedSheet sheet(kSheet);
    const sim::SheetDesign other = {.size = sim::kA5,
                                    .areas = {{.origin = {20, 25}, .rows = 14, .cols = 10, .patchSize = {11, 11}}}};
    const cv::Mat picture = sim::PrintedSheet(other).Image();
    ZR5_ChartCoordinate definition = DefineByImage(other, picture);
    ZR5_ChartCoordinate matched{};
    // No points are offered, yet the number is that of a picture which does not fit: the picture
    // is judged before the room for points.
    EXPECT_EQ(sheet.core.MatchingChart(matched, {}, definition), 2105);
    EXPECT_EQ(sheet.core.CreatePatchListFromChartCoordinate(), 2097);

    // Moves one corner onto its neighbour, so the top edge has no length.
    definition.clipRects.rects[0].rightTop = definition.clipRects.rects[0].leftTop;
    EXPECT_EQ(sheet.core.MatchingChart(matched, {}, definition), 2091);
}

}  // namespace
