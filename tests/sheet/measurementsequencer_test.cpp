/*
 * Checks how patches of several areas become one sequence of rail lines, walked in alternating
 * directions, and which marks each patch receives. Optimize writes the marks into the lists it is
 * given and keeps pointers to their patches, so the lists have to outlive the sequence. Most tests
 * compare the result as a compact text or as raw flag values, while one follows the limits that
 * make the head calibrate.
 */
#include "sheet/measurementsequencer.h"

#include <gmock/gmock.h>

#include "diagnostics/format.h"
#include "support/patchgrid.h"

namespace {

using testing::ElementsAre;

/// Each patch as its area's letter, row and column, with a bar behind every rail line: "A00 A01 | A11 A10 |".
std::string Plan(PatchLists& lists) {
    MeasurementSequencer sequencer;
    EXPECT_EQ(sequencer.Optimize(lists, {}), AlgoResult::SUCCESS);
    std::string plan;
    for (const PatchInfo* patch : sequencer.Sequence()) {
        plan += Format("%s%c%u%u", plan.empty() ? "" : " ", 'A' + patch->area, patch->row, patch->col);
        if ((patch->flags & kPatchLast) != 0) plan += " |";
    }
    return plan;
}

std::vector<PatchFlags> FlagsOf(const VQ::PatchList& list) {
    std::vector<PatchFlags> flags;
    for (const PatchInfo& patch : list.patches) flags.push_back(patch.flags);
    return flags;
}

TEST(Sequencer, ChainsRowsIntoRailLinesAndWalksThemAsASerpentine) {
    // Positions are in pixels, about 11.8 to the millimetre: an offset of 47 is 3.98 mm and still
    // joins the line, 48 is 4.06 mm and starts one of its own. Areas that overlap sideways are
    // never joined here, even when level.
    const struct {
        const char* what;
        PatchGrid second;  // Beside a 2 x 2 area whose centres lie at 100 and 200.
        const char* plan;
    } cases[] = {
        {"level", {2, 1, {400, 100}}, "A00 A01 B00 | B10 A11 A10 |"},
        {"4 mm lower", {1, 2, {400, 147}}, "A00 A01 B00 B01 | A11 A10 |"},
        {"more than 4 mm lower", {1, 2, {400, 148}}, "A00 A01 | B00 B01 | A11 A10 |"},
        {"higher, on the right", {1, 1, {400, 90}}, "A00 A01 B00 | A11 A10 |"},
        {"overlapping, level", {1, 2, {160, 100}}, "A00 A01 | B00 B01 | A11 A10 |"},
        {"overlapping, higher", {1, 2, {160, 90}}, "B00 B01 | A01 A00 | A10 A11 |"},
        {"equally far by axes, nearer on the right", {1, 2, {10, 900}}, "A00 A01 | A11 A10 | B01 B00 |"},
    };
    // Taken by value, so that the area can be set on the copy; 1 becomes the letter B in the plan.
    for (auto [what, second, plan] : cases) {
        second.area = 1;
        PatchLists lists{MakePatchList({2, 2}), MakePatchList(second)};
        EXPECT_EQ(Plan(lists), plan) << what;
    }
}

TEST(Sequencer, MarksTheValidEndsOfEachRailLineAndForgetsEarlierMarks) {
    PatchLists lists{MakePatchList({3, 4})};
    // Marks left by an earlier run must vanish, while the 0xC000 of the patches left out must stay
    // as it is.
    for (PatchInfo& patch : lists[0].patches) patch.flags = kPatchCorrected | kPatchDelivered | kPatchCalibrate;
    for (const int ignored : {0, 5, 8, 9, 11}) lists[0].patches[ignored].flags = 0xC000;

    EXPECT_EQ(Plan(lists), "A01 A02 A03 | A13 A12 A10 | A22 |");
    // Against the plan, 0x01 goes with rightward lines and 0x02 with leftward ones, 0x10 with the
    // first patch, 0x20 with the last, 0x08 with the left end and 0x04 with the right. A22 is
    // alone in its line and has both ends: 0x3D.
    EXPECT_THAT(FlagsOf(lists[0]), ElementsAre(0xC000, 0x19, 0x01, 0x25,  //
                                               0x2A, 0xC000, 0x02, 0x16,  //
                                               0xC000, 0xC000, 0x3D, 0xC000));
}

TEST(Sequencer, CalibratesAtTheLeftEndOnceALimitIsReached) {
    // From the left edge two rows take 2,041 pixels (172.8 mm), and every further two 2,000 (169.3 mm).
    const struct {
        MeasurementSequencerParams limits;
        std::vector<int> rows;
    } cases[] = {
        {{500, 0}, {5, 11}}, {{173, 0}, {3, 7, 11}}, {{172, 0}, {1, 3, 5, 7, 9, 11}},
        {{0, 0}, {}},        {{0, 2}, {3, 7, 11}},   {{500, 1}, {1, 3, 5, 7, 9, 11}},
    };
    // With 500 mm the path reaches 172.8 after row 1, 342.1 after row 3 and 511.4 after row 5,
    // where the head calibrates. A limit of 0 is switched off, and of two limits the first one
    // reached decides.
    for (const auto& [limits, rows] : cases) {
        PatchLists lists{MakePatchList({.rows = 12, .cols = 10})};
        MeasurementSequencer().Optimize(lists, limits);
        std::vector<int> calibrated;
        for (const PatchInfo& patch : lists[0].patches) {
            if ((patch.flags & kPatchCalibrate) == 0) continue;
            EXPECT_EQ(patch.col, 0);
            calibrated.push_back(patch.row);
        }
        EXPECT_EQ(calibrated, rows) << limits.MaxCalibPathLength << " mm, " << limits.MaxCalibLeftwardRailCount;
    }
}

TEST(Sequencer, DropsTheOldSequenceWhenNothingIsValid) {
    PatchLists lists{MakePatchList({})};
    MeasurementSequencer sequencer;
    ASSERT_EQ(sequencer.Optimize(lists, {}), AlgoResult::SUCCESS);
    lists[0].patches[0].flags = kPatchIgnored;
    // The failing call must empty the sequence as well, since its pointers could outlast the
    // patches they refer to.
    EXPECT_EQ(sequencer.Optimize(lists, {}), AlgoResult::THERE_IS_NO_DATA);
    EXPECT_TRUE(sequencer.Sequence().empty());
}

}  // namespace
