/*
 * The tests drive a CBuffer through its three stores, which are scanned lines, patch positions
 * with their readings, and chart data, and check the error codes as well as the contents. For
 * readings, a plan is filled in first, then positions are requested, and AddDataBuffer matches
 * arriving readings to those requests in order. Between BeginLineReadings and EndLineReadings the
 * readings are held back, and the end decides whether they are filed. Errors in a line carry over
 * to later ones, so the cases of a table each get a fresh buffer. The loaded scan lies in
 * gCisImage, outside the buffer, so tests that load one clear it at the end.
 */
#include "store/cbuffer.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <limits>
#include <opencv2/imgcodecs.hpp>

#include "imaging/cisimage.h"
#include "support/scratchdirectory.h"

namespace {

using testing::HasSubstr;

void AddLines(CBuffer& buffer, uint32_t first, uint32_t last) {
    for (uint32_t index = first; index <= last; ++index) {
        CisLine line;
        line.fill(static_cast<uint8_t>(index));
        buffer.AddImageLine(line, index);
    }
}

MeasuredData ReadingOf(float value) {
    MeasuredData reading;
    reading.values.fill(value);
    return reading;
}

/// Area number 7 with 2 x 3 patches of one sample, then area number 4 with 1 x 2 patches of four.
void PlanTwoAreas(CBuffer& buffer) {
    // The patches of both areas lie in one list, row by row: area 7 takes places 0 to 5 and area 4
    // places 6 and 7. Patch {7, 1, 1} is thus at 1 * 3 + 1 = 4, and {4, 0, 1} at 6 + 1 = 7.
    JIG_PatchPositionData& record = buffer.LockPatches().record;
    for (const auto& [number, rows, columns, samples] : {std::array<uint8_t, 4>{7, 2, 3, 1}, {4, 1, 2, 4}}) {
        JIG_AreaPosition& area = record.areas[record.areaCount++];
        area.rows = rows;
        area.columns = columns;
        area.patchCount = area.rows * area.columns;
        area.patchSampleCount = samples;
        for (uint32_t i = 0; i < area.patchCount; ++i) {
            JIG_PatchPosition& patch = record.patches[record.patchCount++];
            patch.area = number;
            patch.row = i / columns;
            patch.column = i % columns;
        }
    }
}

// Appends one expected reading to the sequence. A patch of four samples has to be requested four
// times, since each reading uses up one entry. The object from LockPatches lives until the end of
// the statement, so it is held during the append.
void Request(CBuffer& buffer, PatchKey key) {
    buffer.LockPatches().patchSequence.push_back({0, 0, key.area, key.row, key.col, 0, 0, 0, 0, 0, 0});
}

TEST(CisLines, ASectionIsHandedOutOnlyWhenItIsAllThere) {
    CBuffer buffer;
    std::vector<uint8_t> pixels(11 * ZR5_CIS_WIDTH);
    const auto read = [&](uint32_t start, uint32_t end) {
        return buffer.ReadImageBufferSection(pixels.data(), start, end, pixels.size()).error;
    };
    EXPECT_EQ(read(10, 20), 6008U);
    EXPECT_EQ(buffer.GetImageData(pixels).error, 6002U);

    AddLines(buffer, 10, 20);
    const std::array<uint32_t, 3> cases[] = {{5, 15, 6010},  {15, 25, 6011},    {10, 21, 6009},
                                             {20, 19, 6017}, {10, 19000, 6017}, {10, 20, kOk}};
    for (const auto& [start, end, error] : cases) EXPECT_EQ(read(start, end), error) << start << " to " << end;
    EXPECT_EQ(pixels.front(), 10);
    EXPECT_EQ(pixels.back(), 20);
    EXPECT_EQ(buffer.GetImageData(std::span(pixels).subspan(1)).error, 6001U);
}

TEST(CisLines, ASectionWithALineMissingIsNotHandedOut) {
    CBuffer buffer;
    AddLines(buffer, 10, 14);
    AddLines(buffer, 16, 20);
    std::vector<uint8_t> pixels(11 * ZR5_CIS_WIDTH);
    EXPECT_EQ(buffer.ReadImageBufferSection(pixels.data(), 10, 20, pixels.size()).error, 6020U);
    EXPECT_EQ(buffer.ReadImageBufferSection(nullptr, 14, 15, pixels.size()).error, 6020U);
    EXPECT_EQ(buffer.ReadImageBufferSection(nullptr, 16, 20, pixels.size()).error, kOk);
    // A late line closes the gap; lines need not arrive in order.
    AddLines(buffer, 15, 15);
    EXPECT_EQ(buffer.ReadImageBufferSection(pixels.data(), 10, 20, pixels.size()).error, kOk);
    buffer.ClearImageBuffer();
    AddLines(buffer, 10, 10);
    AddLines(buffer, 20, 20);
    EXPECT_EQ(buffer.ReadImageBufferSection(nullptr, 10, 20, pixels.size()).error, 6020U) << "after a clearing";
}

TEST(CisLines, AnOverflowLastsUntilTheStoreIsCleared) {
    CBuffer buffer;
    std::vector<uint8_t> pixels(3 * ZR5_CIS_WIDTH);
    AddLines(buffer, 18'997, 19'000);
    EXPECT_EQ(buffer.GetImageData(pixels).error, 6018U);
    EXPECT_EQ(buffer.ReadImageBufferSection(nullptr, 18'999, 18'999, SIZE_MAX).error, 6007U);

    buffer.ClearImageBuffer();
    AddLines(buffer, 18'997, 18'997);
    AddLines(buffer, 18'999, 18'999);
    ASSERT_EQ(buffer.GetImageData(pixels).error, kOk);
    EXPECT_EQ(pixels[ZR5_CIS_WIDTH], 0) << "a line that did not come again";
}

TEST(CisLines, BecomeTheScanUnlessADebugPictureOfTheRightWidthReplacesThem) {
    const ScratchDirectory scratch;
    std::filesystem::create_directory("DebugImage");
    CBuffer buffer;
    AddLines(buffer, 18'990, 18'999);
    // A picture 100 pixels wide does not fit the sensor's width, so the call returns false and the
    // scan is made from the stored lines, five rows for 18'995 to 18'999.
    cv::imwrite("DebugImage/$CisInput.png", cv::Mat1b(4, 100, 9));
    EXPECT_FALSE(buffer.LoadImageBufferFromFile(18'995, 18'999));
    ASSERT_EQ(gCisImage.size(), cv::Size(ZR5_CIS_WIDTH, 5));
    EXPECT_EQ(gCisImage.at<uint8_t>(0, 0), 18'995 % 256);

    cv::imwrite("DebugImage/$CisInput.png", cv::Mat1b(4, ZR5_CIS_WIDTH, 9));
    // The picture decides the size of the scan, not the range asked for: two lines are requested,
    // but all four rows arrive. The stored lines are then numbered from 0, so the last is 3.
    EXPECT_TRUE(buffer.LoadImageBufferFromFile(18'998, 18'999));
    EXPECT_EQ(gCisImage.at<uint8_t>(3, 0), 9);
    EXPECT_EQ(buffer.StoredLines().last, 3);
    buffer.ClearImageBuffer();
    EXPECT_TRUE(gCisImage.empty());
}

TEST(CisLines, AreReplacedByNoPipeInTheDebugFolder) {
    const ScratchDirectory scratch;
    std::filesystem::create_directory("DebugImage");
    // Leaves the folder to its owner alone, so that a refusal is due to the pipe and not to the
    // folder's permissions.
    std::filesystem::permissions("DebugImage", std::filesystem::perms::owner_all);
    ASSERT_EQ(mkfifo("DebugImage/$CisInput.png", 0600), 0);
    CBuffer buffer;
    AddLines(buffer, 0, 9);
    auto load = std::async(std::launch::async, [&] { return buffer.LoadImageBufferFromFile(0, 9); });
    // Opening a pipe for reading waits until someone opens it for writing. The load therefore runs
    // on its own thread, and the verdict is taken before the loop below helps it along.
    const bool isBlocked = load.wait_for(std::chrono::seconds(10)) == std::future_status::timeout;
    // A load that hangs must be released before the test can end, as the future of std::async
    // waits for its thread when destroyed. The open fails at once while nobody reads, so it is
    // repeated until the load returns.
    while (load.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) {
        const int writer = open("DebugImage/$CisInput.png", O_WRONLY | O_NONBLOCK);  // lets a waiting reader go
        if (writer >= 0) close(writer);
    }
    EXPECT_FALSE(isBlocked) << "the pipe was waited for";
    EXPECT_FALSE(load.get());
    buffer.ClearImageBuffer();
}

TEST(CisLines, AreReplacedByNoPictureInADebugFolderThatOthersMayWrite) {
    const ScratchDirectory scratch;
    std::filesystem::create_directory("DebugImage");
    std::filesystem::permissions("DebugImage", std::filesystem::perms::all);
    cv::imwrite("DebugImage/$CisInput.png", cv::Mat1b(4, ZR5_CIS_WIDTH, 9));
    CBuffer buffer;
    AddLines(buffer, 0, 9);
    EXPECT_FALSE(buffer.LoadImageBufferFromFile(0, 9));
    EXPECT_EQ(gCisImage.at<uint8_t>(0, 0), 0);
    buffer.ClearImageBuffer();
}

TEST(Patches, AreFoundByTheNumberOfTheirArea) {
    CBuffer buffer;
    EXPECT_FALSE(buffer.FindPatch({0, 0, 0}));
    PlanTwoAreas(buffer);
    EXPECT_EQ(buffer.FindPatch({7, 1, 1}).value().place.patch, 4);
    EXPECT_EQ(buffer.FindPatch({4, 0, 1}).value().place.patch, 7);
    // Row 2 and column 3 are each one past the end of area 7. Without a check of the column, {7,
    // 0, 3} would land on place 3, which is patch {7, 1, 0}. Area 1 does not exist: the number is
    // looked up, not used as a place in the table.
    for (const PatchKey missing : {PatchKey{7, 2, 0}, {7, 0, 3}, {1, 0, 0}}) EXPECT_FALSE(buffer.FindPatch(missing));

    // Replaces the entry of area 7 with one of absurd values. Area 4 keeps its own entry, yet its
    // patches must not be found either.
    buffer.LockPatches().record.areas[0] = {2, UINT32_MAX, UINT32_MAX, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0};
    EXPECT_FALSE(buffer.FindPatch({7, 1, 3}));
    EXPECT_FALSE(buffer.FindPatch({4, 0, 0}));
}

TEST(Readings, AreAveragedAndListedAsTheirPatchesComplete) {
    CBuffer buffer;
    PlanTwoAreas(buffer);
    const PatchKey sampled = {4, 0, 1};
    const PatchKey single = {7, 1, 2};
    // The sampled patch needs four readings and gets 1, 2, 4 and 5, which average 12 / 4 = 3. The
    // single patch is complete with its first reading, so the later 3 changes nothing. A reading
    // for the unknown patch {9, 9, 9} is accepted but not listed.
    const std::pair<PatchKey, float> arrivals[] = {{sampled, 1}, {sampled, 2}, {single, 4}, {{9, 9, 9}, 3},
                                                   {single, 3},  {sampled, 4}, {sampled, 5}};
    for (const auto& [key, value] : arrivals) {
        Request(buffer, key);
        EXPECT_EQ(buffer.AddDataBuffer(ReadingOf(value)), kOk);
    }
    // All seven requests are used up, so there is no position left for this reading.
    EXPECT_EQ(buffer.AddDataBuffer({}), 6014U);
    EXPECT_EQ(buffer.MeasuredPatchCount(), 2U);

    MeasuredSlot slot;
    ASSERT_EQ(buffer.ReadDataBufferIndex(slot, 0), kOk);
    // The list follows the order of completion, not of the first reading: the single patch is
    // complete at the third arrival, the sampled one at the seventh.
    EXPECT_EQ(slot.key, single);
    EXPECT_EQ(slot.data.values.back(), 4);
    ASSERT_EQ(buffer.ReadDataBufferIndex(slot, 1), kOk);
    EXPECT_EQ(slot.key, sampled);
    EXPECT_EQ(slot.data.values.back(), 3);
    EXPECT_EQ(buffer.ReadDataBufferIndex(slot, 2), 6015U);
}

// One way in which a line measurement of two points can end, with the code that EndLineReadings
// must return.
struct LineCase {
    const char* name;
    int readings;  ///< For a line measurement of 2 points.
    bool isBrokenOff;
    ErrorCode filed;
    uint32_t measured;  ///< Patches then, of which 3 of the line before.
};

// A lost or repeated reading must not move the later ones onto other patches.
TEST(Readings, OfALineMeasurementAreFiledOnlyWhenOneCameForEachPoint) {
    const LineCase cases[] = {{"whole", 2, false, kOk, 5},         {"one lost", 1, false, 6019, 3},
                              {"one repeated", 3, false, 6019, 3}, {"none", 0, false, 6019, 3},
                              {"broken off", 1, true, kOk, 4},     {"broken off, one extra", 3, true, 6019, 3}};
    for (const LineCase& line : cases) {
        CBuffer buffer;
        PlanTwoAreas(buffer);
        for (uint16_t column = 0; column < 3; ++column) Request(buffer, {7, 0, column});
        buffer.BeginLineReadings(3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(buffer.AddDataBuffer(ReadingOf(static_cast<float>(i))), kOk);
        EXPECT_EQ(buffer.MeasuredPatchCount(), 0U) << "before the line has ended";
        ASSERT_EQ(buffer.EndLineReadings(false), kOk);

        // Two positions are for the line under test and the third is for the line after it.
        for (uint16_t column = 0; column < 3; ++column) Request(buffer, {7, 1, column});
        buffer.BeginLineReadings(2);
        // The value is the patch's place in its area, 3 * row + column, so a reading filed under
        // the wrong patch shows in the last check.
        for (int i = 0; i < line.readings; ++i) buffer.AddDataBuffer(ReadingOf(static_cast<float>(3 + i)));
        EXPECT_EQ(buffer.EndLineReadings(line.isBrokenOff), line.filed) << line.name;
        buffer.BeginLineReadings(1);
        buffer.AddDataBuffer(ReadingOf(5));
        // The next line has one reading for its one point, yet is filed only if the line before
        // was whole. This holds also after a line broken off early, whose single reading was
        // itself filed.
        EXPECT_EQ(buffer.EndLineReadings(false), line.readings == 2 ? kOk : 6019U) << line.name << ", the next line";

        ASSERT_EQ(buffer.MeasuredPatchCount(), line.measured + (line.readings == 2 ? 1 : 0)) << line.name;
        for (uint32_t index = 0; index < buffer.MeasuredPatchCount(); ++index) {
            MeasuredSlot slot;
            ASSERT_EQ(buffer.ReadDataBufferIndex(slot, index), kOk);
            EXPECT_EQ(slot.data.values[0], static_cast<float>(3 * slot.key.row + slot.key.col)) << line.name;
        }
    }
}

// Papers with a brightener send back more than the white, and noise puts a black patch a little below nothing.
TEST(Readings, ThatNoSurfaceCanGiveAreTakenForLostOnes) {
    struct Case {
        const char* name;
        size_t index;  ///< Of the value that is changed in the line's second reading.
        float value;
        bool isPossible;
    };
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The cases enclose the limits from both sides: a reflectance of 3 passes and 5.5 does not,
    // -0.01 passes and -0.1 does not. Beyond the two spectra -5 is accepted, but a value must
    // still be finite and small enough to be summed: twice 3e38 exceeds the largest float.
    const Case cases[] = {
        {"not a number", 10, std::numeric_limits<float>::quiet_NaN(), false},
        {"infinite", 10, kInfinity, false},
        {"infinitely far below nothing", 10, -kInfinity, false},
        {"a reflectance of -5", 10, -5, false},
        {"a glow of -5", 40, -5, false},
        {"infinite beyond the two spectra", 100, kInfinity, false},
        {"3e38, which no sum of samples holds", 100, 3e38F, false},
        {"a reflectance a million times white", 10, 1e6F, false},
        {"a reflectance of 9e35", 0, 9e35F, false},
        {"a glow of 1e30", 40, 1e30F, false},
        {"a reflectance of 5.5", 20, 5.5F, false},
        {"a reflectance of -0.1", 0, -0.1F, false},
        {"a reflectance of -0.01, on black", 0, -0.01F, true},
        {"a reflectance of 1.3, in the blue of a brightened paper", 6, 1.3F, true},
        {"a reflectance of 3, where a fluorescent ink glows", 20, 3, true},
        {"-5 beyond the two spectra", 100, -5, true},
    };
    for (const Case& reading : cases) {
        // A 1 is possible at every index, so the one changed value alone decides.
        MeasuredData spoilt = ReadingOf(1);
        spoilt.values[reading.index] = reading.value;
        for (const bool isBrokenOff : {false, true}) {
            CBuffer buffer;
            PlanTwoAreas(buffer);
            for (uint16_t column = 0; column < 3; ++column) Request(buffer, {7, 0, column});
            buffer.BeginLineReadings(2);
            EXPECT_EQ(buffer.AddDataBuffer(ReadingOf(0)), kOk);
            EXPECT_EQ(buffer.AddDataBuffer(spoilt), reading.isPossible ? kOk : 6021U) << reading.name;
            // A refused reading spoils its line even if that was broken off, where fewer readings
            // would otherwise do. The good first reading is not filed either, and the next line
            // fails too.
            EXPECT_EQ(buffer.EndLineReadings(isBrokenOff), reading.isPossible ? kOk : 6019U) << reading.name;
            buffer.BeginLineReadings(1);
            buffer.AddDataBuffer(ReadingOf(2));
            EXPECT_EQ(buffer.EndLineReadings(false), reading.isPossible ? kOk : 6019U) << reading.name << ", next";
            EXPECT_EQ(buffer.MeasuredPatchCount(), reading.isPossible ? 3U : 0U) << reading.name;
        }

        // As a factory tool measures a plan, without line measurements: the later readings stay under their patches.
        CBuffer unchecked;
        PlanTwoAreas(unchecked);
        for (uint16_t column = 0; column < 3; ++column) Request(unchecked, {7, 0, column});
        unchecked.AddDataBuffer(ReadingOf(0));
        EXPECT_EQ(unchecked.AddDataBuffer(spoilt), reading.isPossible ? kOk : 6021U) << reading.name;
        unchecked.AddDataBuffer(ReadingOf(2));
        // The refused reading still uses up its position. Patch {7, 0, 1} stays unmeasured and the
        // third reading goes to {7, 0, 2}; otherwise it would be filed one patch too early.
        ASSERT_EQ(unchecked.MeasuredPatchCount(), reading.isPossible ? 3U : 2U) << reading.name;
        MeasuredSlot last;
        ASSERT_EQ(unchecked.ReadDataBufferIndex(last, unchecked.MeasuredPatchCount() - 1), kOk);
        EXPECT_EQ(std::tuple(last.key, last.data.values[0]), std::tuple(PatchKey{7, 0, 2}, 2.0F)) << reading.name;

        // Without a plan, as a factory tool measures: the reading keeps its index, and has none there.
        CBuffer unplanned;
        unplanned.AddDataBuffer(ReadingOf(0));
        EXPECT_EQ(unplanned.AddDataBuffer(spoilt), reading.isPossible ? kOk : 6021U) << reading.name;
        unplanned.AddDataBuffer(ReadingOf(2));
        MeasuredSlot slot;
        // The slot stays reserved but holds no reading, so reading index 1 fails while index 2 is
        // found.
        EXPECT_EQ(unplanned.ReadDataBufferIndex(slot, 1), reading.isPossible ? kOk : 6016U) << reading.name;
        ASSERT_EQ(unplanned.ReadDataBufferIndex(slot, 2), kOk) << reading.name;
        EXPECT_EQ(slot.data.values[0], 2.0F) << reading.name;
    }
}

TEST(Readings, ThatComeBetweenLineMeasurementsPutTheNextOneOutOfStep) {
    CBuffer buffer;
    PlanTwoAreas(buffer);
    for (uint16_t column = 0; column < 3; ++column) Request(buffer, {7, 0, column});
    buffer.BeginLineReadings(1);
    buffer.AddDataBuffer(ReadingOf(0));
    ASSERT_EQ(buffer.EndLineReadings(false), kOk);
    // Two requests are still open, but no line measurement is, so the reading has no place.
    EXPECT_EQ(buffer.AddDataBuffer(ReadingOf(0)), 6014U);
    buffer.BeginLineReadings(1);
    buffer.AddDataBuffer(ReadingOf(1));
    // The count of this line is right, but after the stray reading nobody can tell which patch its
    // reading belongs to.
    EXPECT_EQ(buffer.EndLineReadings(false), 6019U);
    EXPECT_EQ(buffer.MeasuredPatchCount(), 1U);

    // Clearing the readings and the positions also ends the counting by lines, so the next reading
    // needs no BeginLineReadings.
    buffer.ClearMeasuredData();
    buffer.ClearPatchPositionData();
    PlanTwoAreas(buffer);
    Request(buffer, {7, 0, 0});
    buffer.AddDataBuffer(ReadingOf(0));
    EXPECT_EQ(buffer.MeasuredPatchCount(), 1U) << "filed at once again";
}

TEST(Readings, OfACheckedMeasurementAreCountedFromItsFirstPositionWhateverCameBefore) {
    CBuffer buffer;
    EXPECT_EQ(buffer.AddDataBuffer(ReadingOf(4)), kOk) << "filed as one of a measurement without a plan";
    PlanTwoAreas(buffer);
    // From here on a reading is accepted only within a line measurement, and the one filed before
    // no longer counts.
    buffer.BeginCheckedMeasurement();
    EXPECT_EQ(buffer.AddDataBuffer(ReadingOf(4)), 6014U) << "before any position is requested";
    for (uint16_t column = 0; column < 3; ++column) Request(buffer, {7, 0, column});
    // Positions are now waiting, but a refused reading must not use one up: the value checked at
    // the end equals the patch's column.
    EXPECT_EQ(buffer.AddDataBuffer(ReadingOf(4)), 6014U) << "before the first line";
    buffer.BeginLineReadings(3);
    for (int i = 0; i < 3; ++i) buffer.AddDataBuffer(ReadingOf(static_cast<float>(i)));
    ASSERT_EQ(buffer.EndLineReadings(false), kOk);

    ASSERT_EQ(buffer.MeasuredPatchCount(), 3U);
    for (uint32_t index = 0; index < 3; ++index) {
        MeasuredSlot slot;
        ASSERT_EQ(buffer.ReadDataBufferIndex(slot, index), kOk);
        EXPECT_EQ(slot.data.values[0], slot.key.col);
    }
}

TEST(Readings, WithoutAPlanFillTheSlotsInOrder) {
    CBuffer buffer;
    // Gives each slot its own value while staying below 1, as large reflectances are refused.
    const auto markOf = [](int index) {
        return static_cast<float>(index) / float{PATCH_MAX};
    };  // a reflectance below 1
    for (int i = 0; i < PATCH_MAX; ++i) ASSERT_EQ(buffer.AddDataBuffer(ReadingOf(markOf(i))), kOk);
    // A reading beyond PATCH_MAX is refused and does not overwrite an earlier slot.
    EXPECT_EQ(buffer.AddDataBuffer({}), 6013U);
    MeasuredSlot slot;
    ASSERT_EQ(buffer.ReadDataBufferIndex(slot, 14'999), kOk);
    EXPECT_EQ(slot.data.values[0], markOf(14'999));
    buffer.ClearMeasuredData();
    EXPECT_EQ(buffer.ReadDataBufferIndex(slot, 0), 6005U);
}

TEST(Readings, MayArriveWhileMorePositionsAreRequested) {
    CBuffer buffer;
    PlanTwoAreas(buffer);
    Request(buffer, {7, 0, 0});
    auto requests = std::async(std::launch::async, [&] {
        // The remainders by 2 and by 3 together run through all six patches of area 7, hence the
        // six measured at the end.
        for (uint16_t i = 1; i < 2000; ++i)
            Request(buffer, {7, static_cast<uint16_t>(i % 2), static_cast<uint16_t>(i % 3)});
    });
    // A reading that comes before its request is refused and tried again, so the loop ends once
    // 2000 have been accepted. The first to complete a patch counts, and the rest still use up
    // their requests.
    for (int filed = 0; filed < 2000;) filed += buffer.AddDataBuffer(ReadingOf(1)) == kOk ? 1 : 0;
    requests.get();
    EXPECT_EQ(buffer.MeasuredPatchCount(), 6U);
}

TEST(ChartData, IsStoredWithoutItsPicture) {
    CBuffer buffer;
    ZR5_ChartCoordinate stored{};
    stored.areaCoordinate[AREA_MAX - 1].intervalY = 800;
    stored.imageFlag = 1;
    buffer.SetChartData(nullptr, &stored);
    ZR5_ChartCoordinate read{};
    // A mark of the caller's own: the count of 3 must survive, as the call leaves the clip
    // rectangles alone.
    read.clipRects.count = 3;
    buffer.GetChartData(nullptr, &read);
    EXPECT_EQ(read.areaCoordinate[AREA_MAX - 1].intervalY, 800U);
    EXPECT_EQ(read.imageFlag, 0U);
    EXPECT_EQ(read.clipRects.count, 3U);

    // The first three numbers are the defined patch and the last three the place where it is
    // measured. Each lookup goes one way, so {1, 2, 3} is not found as a measured place.
    buffer.SetMeasurePoints({{1, 2, 3, 4, 5, 6}});
    EXPECT_EQ(buffer.FindMeasurePoint({4, 5, 6}), (PatchKey{1, 2, 3}));
    EXPECT_EQ(buffer.FindDefinedPoint({1, 2, 3}), (PatchKey{4, 5, 6}));
    EXPECT_FALSE(buffer.FindMeasurePoint({1, 2, 3}));
}

TEST(PatchDump, StaysInsideTheTablesWhateverTheCountsSay) {
    const ScratchDiagnostics diagnostics;
    CBuffer buffer;
    PlanTwoAreas(buffer);
    // Held to the end of the test; the dump is given the record itself and needs no buffer.
    const LockedPatches patches = buffer.LockPatches();
    // One area more than the table holds, and a sequence whose first entry points far outside the
    // patches. The dump must report the count, leave that entry out and go on with entry 1, which
    // is patch 7: area 4, row 0, column 1.
    patches.record.areaCount = 51;
    patches.record.wholeSequenceCount = 2;
    patches.record.wholeSequence[0] = UINT16_MAX;
    patches.record.wholeSequence[1] = 7;
    CBuffer::DumpPatchPositionData(patches.record);
    EXPECT_THAT(diagnostics.SdkLog(), HasSubstr("areaCount: 51 (Error: > AREA_MAX(=50))\n"));
    EXPECT_THAT(diagnostics.SdkLog(),
                HasSubstr("----\n   1      7    4   0   1 0000 0000    0.00    0.00   0   0    0\n"));
}

}  // namespace
