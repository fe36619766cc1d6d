// Definitions, patch lists and the records that are made of them, without any image.

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "core/recognition/chartdefinition.h"
#include "core/recognition/chartdefinitionlog.h"
#include "core/recognition/confidenceparam.h"
#include "core/recognition/measurepoints.h"
#include "core/recognition/measureunits.h"
#include "core/recognition/patchpositiondata.h"
#include "support/patchgrid.h"
#include "support/scratchdirectory.h"

namespace {

using testing::FieldsAre;

// Three rows of four columns but ten patches, so the last row stops after two and the last patch
// lies in row 2, column 1. A full grid would make twelve, which shows in the tests below wherever
// the patch count is not obeyed.
ZR5_ChartCoordinate TenPatchesInThreeRows() {
    ZR5_ChartCoordinate definition{};
    definition.allAreaCount = 1;
    definition.areaLayout[0] = {3, 4, 10};
    definition.areaCoordinate[0] = {0, 2540, 500, 500, 600, 600};
    return definition;
}

// Adds the flag to the chosen patches and leaves their other flags alone; a patch that is not
// chosen keeps a flag it already had. `isChosen` is a plain function pointer, so a lambda passed
// here cannot capture anything.
void Ignore(VQ::PatchList& list, bool (*isChosen)(const PatchInfo&)) {
    for (PatchInfo& patch : list.patches) patch.flags |= isChosen(patch) ? kPatchIgnored : 0;
}

TEST(MeasureUnits, RoundHalfAwayFromZero) {
    // 300 pixels are 2540 units, about 8.467 to the pixel. -1.5 gives -12.7 and must become -13,
    // where cutting off the fraction would leave -12. The last two cases lie on either side of
    // half a unit: -0.06 gives -0.51 and becomes -1, -0.05 gives -0.42 and becomes 0.
    const std::pair<float, int> cases[] = {{3, 25}, {100, 847}, {-1.5F, -13}, {-0.06F, -1}, {-0.05F, 0}};
    for (const auto& [pixels, units] : cases) EXPECT_EQ(PixelToMeasureUnit(pixels), units) << pixels;
}

TEST(ChartDefinition, BecomesPatchesRowByRow) {
    const PatchLists lists = CreatePatchListFromCoordinate(TenPatchesInThreeRows(), kResolutionSingle);
    ASSERT_EQ(lists.size(), 1U);
    ASSERT_EQ(lists[0].patches.size(), 10U);
    // 2540 units are pixel 300, and 500 units are 59.06 pixels, which the corners round to 59. The
    // centre must not suffer from that rounding: 250 units are 29.53 pixels, while the middle of
    // the rounded quad, 29.5, would miss the tolerance.
    EXPECT_EQ(lists[0].patches.front().quad, Quad::Of({0, 300, 59, 359}));
    EXPECT_NEAR(lists[0].patches.front().centre.x, 29.53, 0.005);
    EXPECT_THAT(std::pair(lists[0].patches.back().row, lists[0].patches.back().col), FieldsAre(2, 1));
}

TEST(ChartDefinition, HasAChecksumOfItsGeometryAndItsGreyPixels) {
    ZR5_ChartCoordinate definition{};
    // Neither the count of clip rectangles nor the image flag enters the sum: with both at 1 the
    // checksum is still the complement of zero.
    definition.clipRects.count = definition.imageFlag = 1;
    EXPECT_EQ(calcCoordinateCheckSum(definition), 0xFFFFFFFF);

    uint8_t pixels[] = {1, 2, 3};
    // The sum runs over bytes, not words: 0x0A00 adds 0x0A and 0x00, which makes 10. The three
    // bytes of the 24-bit pixel add nothing.
    definition.sheetWidth = 0x0A00;
    definition.chartImage = {1, 1, 24, 0, pixels};
    EXPECT_EQ(calcCoordinateCheckSum(definition), ~10U);
    // The same bytes as three grey pixels do count: 1 + 2 + 3 = 6. The two sums are complemented
    // separately and then added, wrapping round in 32 bits, so the result is not ~16.
    definition.chartImage = {3, 1, 8, 0, pixels};
    EXPECT_EQ(calcCoordinateCheckSum(definition), ~10U + ~6U);

    const ChartDefinition before(definition);
    EXPECT_TRUE(before.IsSameChart(ChartDefinition(definition)));
    // The swap leaves the pixel sum at 6 and with it the checksum, so the comparison has to look
    // at more than that. It also needs `before` to remember the old pixels, since `definition`
    // merely points at the array that changes here.
    std::swap(pixels[0], pixels[2]);
    EXPECT_FALSE(before.IsSameChart(ChartDefinition(definition)));
}

TEST(ChartDefinition, IsLoggedWithNoMoreColoursThanPatches) {
    const ScratchDiagnostics diagnostics;
    // Exactly ten patches of three values. A dump that went by rows and columns would want twelve
    // and read past the end of the vector; the log has to end with row 2, column 1 instead.
    const std::vector<float> colours(10 * 3, 7.5F);
    const float* const arrays[] = {colours.data()};
    DumpPatchColors(TenPatchesInThreeRows(), arrays, DumpedColours::Rgb, 0);
    EXPECT_THAT(diagnostics.SdkLog(), testing::EndsWith("   0    2    1   7.50   7.50   7.50\n\n"));
}

TEST(RecogResult, LeavesOutWhatIsIgnoredAndSaysWhereTheRestLies) {
    // The second list is area 1, with its first centre at (350, 650) and 100 pixels from patch to
    // patch. Without row 0 and columns 0 and 3, a block of two by two is left, whose first patch
    // has its centre at (450, 750) and its corner at (400, 700).
    PatchLists lists = {MakePatchList({.rows = 2, .cols = 2}), MakePatchList({3, 4, {350, 650}, 100, 1})};
    Ignore(lists[0], [](const PatchInfo&) { return true; });
    Ignore(lists[1], [](const PatchInfo& patch) { return patch.row == 0 || patch.col == 0 || patch.col == 3; });
    const RecogResult result =
        DescribePatchLists(lists, {.paperRect = {}, .paperFrameRect = Quad::Of({0, 0, 900, 1200})});

    // The list that is ignored altogether takes no area number, so what was area 1 is reported as
    // area 0, with rows and columns counted from 0 again.
    EXPECT_THAT(result.layout, FieldsAre(4, 1, testing::_));
    EXPECT_THAT(result.layout.areaLayout[0], FieldsAre(2, 2, 4));
    // The corner (400, 700) becomes 3387 and 5927 units, and the paper frame of 900 by 1200 pixels
    // becomes 7620 by 10160.
    EXPECT_THAT(result.coordinate.areaCoordinate[0], FieldsAre(3387, 5927, 847, 847, 847, 847));
    EXPECT_THAT(std::pair(result.coordinate.sheetWidth, result.coordinate.sheetHeight), FieldsAre(7620, 10160));

    std::vector<ZR5_PatchMeasurePoint> points(4);
    // The points are measured from the origin given last: 450 - 150 and 750 - 150 pixels are 2540
    // and 5080 units. The span has one element for each patch that the layout counts.
    ListMeasurePoints(points, result.layout, lists, ConvertBy(result.conversions), {150, 150});
    EXPECT_THAT(points.front(), FieldsAre(2540, 5080, 0, 0, 0));
    EXPECT_THAT(points.back(), FieldsAre(3387, 5927, 0, 1, 1));
}

TEST(RecogResult, CutsDefinedAreasOutOfOneList) {
    const ZR5_ChartCoordinate definition = TenPatchesInThreeRows();
    // An entry pairs a place in the lists with the area, row and column of the definition that
    // begins there. Area 0 begins at row 1, column 2 and takes its shape and its ten patches from
    // the definition. The other begins at row 4, column 0 and runs to the end of the 6 x 8 list,
    // which leaves two rows of eight.
    const PatchPosConvert starts[] = {{0, 1, 2, 0, 0, 0}, {0, 4, 0, 9, 0, 0}};
    const RecogResult result = DescribePatchLists({MakePatchList({.rows = 6, .cols = 8})}, {}, {starts, &definition});
    EXPECT_THAT(result.layout.areaLayout[0], FieldsAre(3, 4, 10));
    EXPECT_THAT(result.layout.areaLayout[1], FieldsAre(2, 8, 16)) << "The definition has no area 9 to limit it.";
    // The conversion leads from the result back to the list by adding the start: row 2 + 1 and
    // column 3 + 2.
    EXPECT_EQ(ConvertBy(result.conversions)({0, 2, 3}), (PatchKey{0, 3, 5}));
}

TEST(Records, NeverCountMoreThanTheirTablesHold) {
    // With 2 x 2 patches the limit on areas is met first: 50 x 4 = 200. With 18 x 18 the limit on
    // patches is: 46 areas take 14904 of the 15000 places, and the 47th gets the remaining 96 of
    // its 324.
    for (const auto& [side, areas, patches] : {std::tuple(uint16_t{2}, 50U, 200U), {uint16_t{18}, 47U, 15000U}}) {
        PatchLists lists;
        for (uint16_t area = 0; area < 51; ++area)
            lists.push_back(MakePatchList({.rows = side, .cols = side, .area = area}));
        EXPECT_THAT(DescribePatchLists(lists, {}).layout, FieldsAre(patches, areas, testing::_));

        // These point into `lists`, which must not grow or be rearranged from here on. The
        // sequence holds 204 or 16524 patches, more than the record is to count.
        std::vector<PatchInfo*> sequence;
        for (VQ::PatchList& list : lists) {
            for (PatchInfo& patch : list.patches) sequence.push_back(&patch);
        }
        const auto record = std::make_unique<JIG_PatchPositionData>();
        ConvertPatchListToPatchPositionData(*record, lists, {});
        GetWholePatchSequence(*record, sequence);
        // Unlike the layout, the record counts areas even after its patches have run out: 50 in
        // both cases, not 47.
        EXPECT_THAT(std::tuple(record->areaCount, record->patchCount, record->wholeSequenceCount),
                    FieldsAre(50, patches, patches));
    }
}

TEST(PatchPositionRecord, KeepsEachPatchItsOwnPlaceBehindGapsAndExcludedAreas) {
    PatchLists lists;
    for (uint16_t area = 0; area < 3; ++area) lists.push_back(MakePatchList({.rows = 2, .cols = 3, .area = area}));
    // Area 2 now has five patches, so a place worked out as row times columns plus column would be
    // one too far behind the gap.
    RemovePatch(lists[2], 0, 1);
    CBuffer buffer;
    LockedPatches patches = buffer.LockPatches();
    const uint32_t excluded[] = {1};
    // Leaving out area 1 makes 6 + 5 = 11 patches in two areas. Area 2 keeps its number although
    // it is now the second, as patch 8 shows below.
    ConvertPatchListToPatchPositionData(patches.record, lists, {}, excluded);
    EXPECT_THAT(std::pair(patches.record.areaCount, patches.record.patchCount), FieldsAre(2, 11));
    EXPECT_FALSE(FindPatch(patches.record, {2, 0, 1}));

    // A copy, so the list keeps the old centre and the new one can reach the record only through
    // the sequence.
    PatchInfo corrected = *lists[2].FindPatch(1, 0);
    corrected.centre = {101.5, 203};
    AppendPatchSequence(patches, {&corrected, 1});
    // Area 0 fills places 0 to 5 and the two patches left in row 0 of area 2 fill 6 and 7, so row
    // 1, column 0 is place 8.
    EXPECT_THAT(patches.record.patches[8], FieldsAre(101.5, 203, 2, 1, 0, 0, kPatchDelivered, 1, 0, 0, 0));
    EXPECT_EQ(patches.record.correctedCount, 1U);
}

TEST(ConfidenceParam, ReplacesOnlyTheLevelsThatTheFileNamesInFull) {
    const ScratchDirectory directory;
    EvaluateConfidenceParameters levels = kDefaultConfidenceLevels;
    EXPECT_FALSE(ReadConfidenceParam(levels));

    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. The tab, the carriage return, the extra word and the missing last line end are
    // tolerated. One number is too few, so the height level keeps 25 and 50, whereas a word in
    // place of a number counts as 0. The density line has two numbers and still changes none of
    // the levels.
    std::ofstream("ConfidenceParam.ini") << "\npatchWidthDeviationLevel\t1.5 2e1 more\r\n"
                                            "patchHeightDeviationLevel 3\n"
                                            "patchDensityCorrelationLevel 4 5\n"
                                            "areaSizeMismatchLevel six 7";
    EXPECT_TRUE(ReadConfidenceParam(levels));
    EXPECT_THAT(levels, FieldsAre(FieldsAre(1.5, 20), FieldsAre(25, 50), FieldsAre(25, 50), FieldsAre(25, 50),
                                  FieldsAre(0, 7), FieldsAre(0.3F, 0.5)));
}

// A planted name must not hold up a connection: a pipe would wait for a writer, and /dev/zero never ends.
TEST(ConfidenceParam, PassesOverWhatIsNoPlainFileAndReadsOnlyTheStartOfALongOne) {
    namespace fs = std::filesystem;
    const ScratchDirectory directory;
    const fs::path file = "ConfidenceParam.ini";
    // The three take turns under one name, so each has to be removed before the next is made.
    // Removing the link leaves /dev/zero itself alone.
    const std::function<void()> kPlanted[] = {
        [&] { ASSERT_EQ(mkfifo(file.c_str(), S_IRUSR | S_IWUSR), 0); },
        [&] { fs::create_symlink("/dev/zero", file); },
        [&] { fs::create_directory(file); },
    };
    for (const auto& plant : kPlanted) {
        plant();
        EvaluateConfidenceParameters levels = kDefaultConfidenceLevels;
        // A read that blocks would show here as a test that hangs, not as a failed expectation.
        EXPECT_FALSE(ReadConfidenceParam(levels));
        fs::remove(file);
    }

    std::ofstream(file) << "areaSizeMismatchLevel 1 2\n";
    fs::resize_file(file, uintmax_t{1} << 40);  // a terabyte that takes no room, with a last line beyond it
    // The text begins with a line break because the zeros in front of it contain none. The width
    // level staying at 25 and 50 shows that the reading stopped before this line.
    std::ofstream(file, std::ios::app) << "\npatchWidthDeviationLevel 3 4\n";
    EvaluateConfidenceParameters levels = kDefaultConfidenceLevels;
    EXPECT_TRUE(ReadConfidenceParam(levels));
    EXPECT_THAT(levels, FieldsAre(FieldsAre(25, 50), FieldsAre(25, 50), FieldsAre(25, 50), FieldsAre(25, 50),
                                  FieldsAre(1, 2), FieldsAre(0.3F, 0.5)));
}

/// A file that someone else could have written, which the connection passes over, saying why.
struct ForeignLevels {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    uid_t fileOwner;
    std::filesystem::perms fileMode;
    std::filesystem::perms folderMode;
};

class ForeignConfidenceParams : public testing::TestWithParam<ForeignLevels> {};

TEST_P(ForeignConfidenceParams, AreNotObeyed) {
    namespace fs = std::filesystem;
    const ForeignLevels& levelsFile = GetParam();
    if (levelsFile.fileOwner != geteuid() && geteuid() != 0) GTEST_SKIP() << "only a superuser can give a file away";
    const ScratchDirectory directory;
    fs::create_directory("shared");
    std::ofstream("shared/ConfidenceParam.ini") << "areaSizeMismatchLevel 1 2\n";
    // The modes are set outright because those of a new file or folder depend on the umask. The
    // group of -1 in the next call leaves the file's group unchanged.
    fs::permissions("shared/ConfidenceParam.ini", levelsFile.fileMode);
    ASSERT_EQ(chown("shared/ConfidenceParam.ini", levelsFile.fileOwner, static_cast<gid_t>(-1)), 0);
    fs::permissions("shared", levelsFile.folderMode);
    // The file is looked for in the current folder, so the folder under test has to become that
    // one.
    fs::current_path("shared");

    EvaluateConfidenceParameters levels = kDefaultConfidenceLevels;
    testing::internal::CaptureStderr();
    const bool isRead = ReadConfidenceParam(levels);
    const std::string complaint = testing::internal::GetCapturedStderr();
    fs::current_path("..");
    EXPECT_FALSE(isRead);
    // This is the one level that the file names, so the one that would have changed.
    EXPECT_EQ(levels.areaSizeMismatchLevel.warning, kDefaultConfidenceLevels.areaSizeMismatchLevel.warning);
    EXPECT_THAT(complaint, testing::HasSubstr("\"ConfidenceParam.ini\" is not read"));
}

// The folder judged is the one that the file is opened in: a link of the kernel's, such as "/dev/fd/N", does not lead
// the reading away into another.
TEST(ConfidenceParam, IsReadOnlyFromTheFolderThatWasJudged) {
    namespace fs = std::filesystem;
    const ScratchDirectory directory;
    fs::create_directory("shared");
    std::ofstream("shared/levels.ini") << "areaSizeMismatchLevel 1 2\n";
    fs::permissions("shared/levels.ini", fs::perms::owner_read | fs::perms::owner_write);
    // The file itself belongs to the user and is closed to others, which leaves its folder as the
    // one reason to refuse it.
    fs::permissions("shared", fs::perms::owner_all | fs::perms::group_all);
    // The descriptor has to stay open until the reading is over, since /dev/fd/N leads to the file
    // only that long.
    const int levelsFile = open("shared/levels.ini", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(levelsFile, 0);
    fs::create_directory("mine");
    // The folder that holds the link is closed to others, so judging this folder alone and then
    // following the link would let the levels through.
    fs::permissions("mine", fs::perms::owner_all);
    fs::create_symlink("/dev/fd/" + std::to_string(levelsFile), "mine/ConfidenceParam.ini");
    fs::current_path("mine");

    EvaluateConfidenceParameters levels = kDefaultConfidenceLevels;
    testing::internal::CaptureStderr();
    const bool isRead = ReadConfidenceParam(levels);
    testing::internal::GetCapturedStderr();
    fs::current_path("..");
    close(levelsFile);
    EXPECT_FALSE(isRead) << "a file in a folder that its group may write was obeyed";
    EXPECT_EQ(levels.areaSizeMismatchLevel.warning, kDefaultConfidenceLevels.areaSizeMismatchLevel.warning);
}

// Any id would do that is not the user's own; changing the owner does not need an account of that
// id.
constexpr uid_t kNobody = 65534;
// The modes that the cases start from. Each case departs from them, or from the user's own id, in
// one respect, so a failure points at a single rule.
constexpr auto kOwnerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
constexpr auto kOwnFolder = std::filesystem::perms::owner_all;

// The sticky bit, as on /tmp, keeps others from removing or renaming the user's files but not from
// putting a new one there, so that folder has to be refused too.
INSTANTIATE_TEST_SUITE_P(ConfidenceParam, ForeignConfidenceParams,
                         testing::Values(ForeignLevels{"OfAnotherUser", kNobody, kOwnerOnly, kOwnFolder},
                                         ForeignLevels{"ThatOthersMayWrite", geteuid(),
                                                       kOwnerOnly | std::filesystem::perms::others_write, kOwnFolder},
                                         ForeignLevels{"ThatItsGroupMayWrite", geteuid(),
                                                       kOwnerOnly | std::filesystem::perms::group_write, kOwnFolder},
                                         ForeignLevels{
                                             "InAFolderThatOthersMayWrite", geteuid(), kOwnerOnly,
                                             std::filesystem::perms::all | std::filesystem::perms::sticky_bit},
                                         ForeignLevels{"InAFolderThatItsGroupMayWrite", geteuid(), kOwnerOnly,
                                                       kOwnFolder | std::filesystem::perms::group_all}),
                         [](const testing::TestParamInfo<ForeignLevels>& info) { return info.param.what; });

}  // namespace
