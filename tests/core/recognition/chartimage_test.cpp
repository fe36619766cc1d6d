/*
 * Draws charts from their definitions and checks the pixels, then checks that image files are
 * written or refused with the right error number. The drawing tests share MakeChart for a small
 * sheet and Draw, which calls CreateChartImage, copies the result and frees it. One test closes
 * the circle: a drawn chart is printed, scanned and matched against the definition it came from.
 * The file tests work in a scratch directory and count what is left there.
 */
#include "core/recognition/chartimage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>

#include "recognisedsheet.h"

namespace {

constexpr ChartImageFormat kRgb;
constexpr ChartImageFormat kCmyk{.isRgb = false};
const cv::Vec3b kSheet(255, 255, 255);
const cv::Vec3b kInk(0, 0, 0);

/// 50 mm square, with patches of 6 mm every 7 mm from (10, 10) on.
ZR5_ChartCoordinate MakeChart(const ZR5_AreaLayout& layout) {
    ZR5_ChartCoordinate chart{};
    // Lengths are in hundredths of a millimetre, and the area below gives left, top, patch width
    // and height, and the step to the next column and row.
    chart.sheetWidth = chart.sheetHeight = 5000;
    chart.allAreaCount = 1;
    chart.areaLayout[0] = layout;
    chart.areaCoordinate[0] = {1000, 1000, 600, 600, 700, 700};
    return chart;
}

/// Empty when the chart is refused.
cv::Mat Draw(const ZR5_ChartCoordinate& chart, float* colors, const ChartImageFormat& format = kRgb) {
    // Stays null when the chart is refused, which is how Draw tells the two outcomes apart and
    // picks the error code to expect.
    uint8_t* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    const ErrorCode error = CreateChartImage(&pixels, &width, &height, &chart, &colors, format);
    EXPECT_EQ(error, pixels != nullptr ? kOk : 1001);
    if (pixels == nullptr) return {};
    // The inner Mat only borrows the pixels, so they are cloned before DeleteChartImage frees
    // them.
    cv::Mat image = cv::Mat(height, width, format.isColor ? CV_8UC3 : CV_8UC1, pixels).clone();
    DeleteChartImage(pixels);
    return image;
}

TEST(ChartImage, PaintsOnlyTheDefinedPatchesOnTheirPixels) {
    // Three entries for three patches: the 2 by 2 grid lacks its last one, so the fourth place
    // must stay white.
    std::vector<float> black(3 * 3);
    const cv::Mat3b image = Draw(MakeChart({2, 2, 3}), black.data());

    // The sheet is drawn at 300 dots per inch, or 11.81 pixels per millimetre: 50 mm give 591
    // pixels, the corners at 10 and 17 mm fall on 118 and 201, and 6 mm make 71.
    cv::Mat3b expected(591, 591, kSheet);
    for (const cv::Point corner : {cv::Point(118, 118), {201, 118}, {118, 201}})
        expected({corner, cv::Size(71, 71)}) = kInk;
    ASSERT_EQ(image.size(), expected.size());
    EXPECT_EQ(cv::norm(image, expected), 0);
}

TEST(ChartImage, ConvertsAndSaturatesColours) {
    // The entry is in the order of the format, red first for RGB, while `painted` has blue first,
    // as OpenCV stores it.
    struct Case {
        std::vector<float> entry;
        ChartImageFormat format;
        cv::Scalar painted;
    };
    // Near white is dimmed to 242 only if all three channels are that bright, so 250, 250, 240
    // stays. Values out of range go to the nearest end and NAN to 0. In CMYK 100, 50, 0, 20 the 20
    // % black leaves 204 of 255, of which green keeps half, 102, and red nothing. Grey is the
    // rounded mean: 62 / 3 gives 21.
    for (Case test : std::vector<Case>{{{10, 20, 30}, kRgb, {30, 20, 10}},
                                       {{250, 250, 250}, kRgb, {242, 242, 242}},
                                       {{250, 250, 240}, kRgb, {240, 250, 250}},
                                       {{1e30, -5, NAN}, kRgb, {0, 0, 255}},
                                       {{0, 0, 0, 0}, kCmyk, {255, 255, 255}},
                                       {{100, 50, 0, 20}, kCmyk, {204, 102, 0}},
                                       {{10, 20, 32}, {.isColor = false}, {21}}}) {
        const cv::Mat image = Draw(MakeChart({1, 1, 1}), test.entry.data(), test.format);
        EXPECT_EQ(cv::mean(image({150, 150, 1, 1})), test.painted) << testing::PrintToString(test.entry);
    }
}

TEST(ChartImage, FollowsAnyStrideAndDimsNearWhiteEntriesInPlace) {
    // No multiple of the size of a float, so the second entry is misaligned and may only be
    // reached through memcpy.
    constexpr uint32_t kStride = 13;
    const cv::Vec3f nearWhite(250, 243, 255);
    // Seven floats are 28 bytes; the second entry ends at 13 + 12 = 25.
    std::vector<float> entries(7);
    std::byte* const second = reinterpret_cast<std::byte*>(entries.data()) + kStride;
    std::memcpy(second, nearWhite.val, sizeof(nearWhite.val));

    const cv::Mat3b image = Draw(MakeChart({1, 2, 2}), entries.data(), {.stride = kStride});

    // Row 150, column 230 lies in the second patch, which starts at column 201.
    EXPECT_EQ(image(150, 230), cv::Vec3b::all(242));
    // The dimmed colour is written back into the caller's entries, so the host sees what was
    // really painted.
    cv::Vec3f stored;
    std::memcpy(stored.val, second, sizeof(stored.val));
    EXPECT_EQ(stored, cv::Vec3f::all(242));
}

TEST(ChartImage, ClipsPatchesToTheSheet) {
    std::vector<float> black(4 * 3);
    ZR5_ChartCoordinate chart = MakeChart({UINT32_MAX, 2, 4});
    // The patch begins at 49 mm, pixel 579, and its huge size is cut at 591, which leaves 12
    // pixels each way. The second column falls off the sheet, and a row step of 0 puts the second
    // row on top of the first.
    chart.areaCoordinate[0] = {4900, 4900, UINT32_MAX, UINT32_MAX, UINT32_MAX, 0};
    const cv::Mat1b image = Draw(chart, black.data(), {.isColor = false});
    EXPECT_EQ(cv::countNonZero(image == 0), 12 * 12);
    EXPECT_EQ(image(590, 590), 0);
}

TEST(ChartImage, RefusesWhatCannotBeDrawn) {
    std::vector<float> black(3);
    const std::vector<std::function<void(ZR5_ChartCoordinate&)>> faults = {
        [](auto& chart) { chart.sheetWidth = 0; },
        [](auto& chart) { chart.sheetWidth = chart.sheetHeight = UINT32_MAX; },
        [](auto& chart) { chart.allAreaCount = AREA_MAX + 1; },
        [](auto& chart) {
            // Only one colour entry stands behind the pointer, so this count must be refused
            // before any entry beyond it is read.
            chart.areaLayout[0] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};
        },
    };
    for (const auto& spoil : faults) {
        ZR5_ChartCoordinate chart = MakeChart({1, 1, 1});
        spoil(chart);
        EXPECT_TRUE(Draw(chart, black.data()).empty());
    }
    EXPECT_TRUE(Draw(MakeChart({1, 1, 1}), nullptr).empty());
    EXPECT_EQ(CreateChartImage(nullptr, nullptr, nullptr, nullptr, nullptr, kRgb), 1001);
}

TEST(ChartImage, IsRecognisedAsItsOwnDefinition) {
    const sim::SheetDesign design = {.size = sim::kA5, .areas = {{.origin = {25, 30}, .rows = 14, .cols = 11}}};
    const ZR5_ChartCoordinate definition = DefinitionOf(design);
    const sim::PrintedSheet inks(design);
    HostColours colours(inks);
    // The colours sit inside larger records, so the stride is the size of a record and not of
    // three floats.
    const cv::Mat image = Draw(definition, colours.entries[0].value, {.stride = sizeof(ZR5_PatchColor)});

    // The drawn image serves as the print itself, laid on the sheet's corner.
    RecognisedSheet sheet({.size = design.size, .pictures = {{{0, 0}, image}}}, {.skew = -1});
    ZR5_ChartCoordinate matched{};
    MeasurePoints points(definition.allPatchCount);
    // The number that a symmetric chart gets in the matching tests; the points are placed all the
    // same.
    EXPECT_EQ(sheet.core.MatchingChart(matched, points, definition), 14082);
    EXPECT_TRUE(AreCentresOf(PlannedPoints(sheet), design.areas, kOnTheScan));
}

TEST(BitmapFile, ReportsExactlyTheWritesThatFail) {
    const ScratchDirectory directory;
    cv::Mat3b image(5, 7);
    cv::randu(image, 0, 256);
    const auto write = [&](const char* path) { return WriteBmpFile(path, image.data, 7, 5, true); };

    // The extension picks the format; both keep each pixel, so the file must read back without any
    // difference.
    for (const char* path : {"chart.bmp", "chart.png"}) {
        EXPECT_EQ(write(path), 0);
        EXPECT_EQ(cv::norm(cv::imread(path), image), 0);
    }
    EXPECT_EQ(directory.Files().size(), 2);
}

TEST(BitmapFile, GivesEachFailureItsOwnNumberAndPrintsNothing) {
    const ScratchDirectory directory;
    const cv::Mat3b image(5, 7, cv::Vec3b(1, 2, 3));
    std::filesystem::create_directory("folder.png");
    // Opening /dev/full succeeds and writing to it fails with ENOSPC, so these two cases fail only
    // after the file is open.
    std::filesystem::create_symlink("/dev/full", "full.png");
    std::filesystem::create_symlink("/dev/full", "full.bmp");
    const struct {
        const char* path;
        const uint8_t* pixels;
        uint32_t width;
        int32_t error;
    } kCases[] = {
        {"missing/chart.bmp", image.data, 7, ENOENT},
        {"folder.png", image.data, 7, EISDIR},
        {"full.png", image.data, 7, ENOSPC},
        {"full.bmp", image.data, 7, ENOSPC},
        {"chart", image.data, 7, ENOTSUP},
        {"chart.unknown", image.data, 7, ENOTSUP},
        {"nothing.bmp", nullptr, 7, EINVAL},
        {"empty.bmp", image.data, 0, EINVAL},
        {nullptr, image.data, 7, EINVAL},
        {"huge.bmp", image.data, UINT32_MAX, EFBIG},
    };
    // Captured around the whole loop, because an image library may print its own message for a
    // failed write.
    testing::internal::CaptureStderr();
    for (const auto& write : kCases) {
        EXPECT_EQ(WriteBmpFile(write.path, write.pixels, write.width, 5, true), write.error)
            << (write.path != nullptr ? write.path : "no path");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The folder is not counted, so a count of two means that no failed write left a file behind.
    EXPECT_EQ(directory.Files().size(), 2) << "the two links";
}

}  // namespace
