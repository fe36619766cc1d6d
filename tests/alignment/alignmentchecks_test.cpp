/*
 * Pins the limits of two checks, on patch sizes and on the shape of areas, with cases just inside
 * and just outside them.
 */
#include "alignment/alignmentchecks.h"

#include <gtest/gtest.h>

namespace {

PatchLists ListsOfPatchSize(const cv::Size2f& size) {
    PatchLists lists(1);
    lists[0].patchSize = size;
    return lists;
}

// The matched size is compared with 10 x 10: 10.29 in width still passes and 10.3 fails, while a
// height of 11 passes and 11.01 fails.
TEST(AlignmentChecks, AllowMoreInHeightThanInWidth) {
    const struct {
        cv::Size2f matched;
        ConfidenceFlags expected;
    } cases[] = {
        {{10.29F, 11}, 0},
        {{10.3F, 10}, ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH},
        {{9.6F, 10}, ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH},
        {{10, 11.01F}, ZR5_CONFIDENCE_W_TM_SIZE_MISMATCH},
    };
    for (const auto& [matched, expected] : cases) {
        EXPECT_EQ(CheckPatchSizes(ListsOfPatchSize(matched), ListsOfPatchSize({10, 10})), expected) << matched;
    }
    // A width of zero to compare with counts as distortion, not as a mismatch of size.
    EXPECT_EQ(CheckPatchSizes(ListsOfPatchSize({10, 10}), ListsOfPatchSize({0, 10})), ZR5_CONFIDENCE_W_TM_DISTORTION);
}

// The corners come as left-top, right-top, left-bottom, right-bottom. Opposite sides of 81 and 100
// pass, 80 and 100 fail; the strip is skewed, but its opposite sides are equal.
TEST(AlignmentChecks, RefuseMirroredAndLopsidedAreas) {
    const struct {
        const char* name;
        RectPatch rect;
        AlgoResult expected;
    } cases[] = {
        {"top 81 of 100", {{0, 0}, {81, 0}, {0, 100}, {100, 100}}, AlgoResult::SUCCESS},
        {"top 80 of 100", {{0, 0}, {80, 0}, {0, 100}, {100, 100}}, AlgoResult::TM_DISTORTION},
        {"left 80 of 100", {{0, 0}, {100, 0}, {0, 80}, {100, 100}}, AlgoResult::TM_DISTORTION},
        {"upside down", {{0, 100}, {100, 100}, {0, 0}, {100, 0}}, AlgoResult::TM_DISTORTION},
        {"mirrored", {{100, 0}, {0, 0}, {100, 100}, {0, 100}}, AlgoResult::TM_DISTORTION},
        {"a skewed strip", {{0, 0}, {70, 4}, {-157, 3000}, {-87, 3004}}, AlgoResult::SUCCESS},
    };
    for (const auto& [name, rect, expected] : cases) EXPECT_EQ(CheckVecTransImageRect({&rect, 1}), expected) << name;
}

}  // namespace
