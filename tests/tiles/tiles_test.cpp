// Finding the reference tiles, and the tile measurement's ways of failing, on a clock that runs fast.

#include "simulator/instrument/tiles.h"
#include "core/rig.h"
#include "workflow/ctilesequence.h"

namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;
using Kind = sim::ReplyFault::Kind;

/// A level stretch with one peak, whose sides take `steps` steps each.
std::vector<uint32_t> PeakAt(int peak, int steps) {
    std::vector<uint32_t> samples(2501);
    for (int index = 0; index < std::ssize(samples); ++index)
        samples[index] = 100 + 20 * std::max(steps - std::abs(index - peak), 0);
    return samples;
}

TEST(TilePositions, FollowFromAnyOneTile) {
    // The runs are 1738..1777 and 1778..1817, so the centre is 2500 + 1777.5; two pitches back lies 3902.86.
    TileSteps steps{};
    ASSERT_EQ(DetectTilePositions(PeakAt(1777, 40), 2500, steps), kOk);
    EXPECT_THAT(steps, ElementsAre(3903, 187, 188, 187, 187, 187, 188));
}

TEST(TilePositions, NeedALongRiseAndFallBeyondTheFirstPlace) {
    TileSteps steps{};
    EXPECT_EQ(DetectTilePositions({}, 2500, steps), 15005U);
    EXPECT_EQ(DetectTilePositions(PeakAt(1777, 34), 2500, steps), 15006U);
    EXPECT_EQ(DetectTilePositions(PeakAt(1777, 35), 2500, steps), kOk);
    EXPECT_EQ(DetectTilePositions(PeakAt(0, 40), 2500, steps), 15006U);
    EXPECT_EQ(DetectTilePositions(PeakAt(1399, 40), 2500, steps), 15007U);
}

sim::ReplyFault HeadAnswers(uint32_t command, const char* answer, int after = 0, int times = 1) {
    return {command, Kind::Replaced, 0, sim::Join({sim::Words({command, 0}), Hex(answer)}), after, times};
}

TEST(TileSequence, EndsWithTheCodeOfTheStepThatFailed) {
    const std::pair<sim::ReplyFault, ErrorCode> cases[] = {
        {HeadAnswers(0x0216, "00*40"), 15003},
        {{.command = 0x0100, .result = 201, .times = 10}, 20100201},
        {HeadAnswers(0x0204, "03"), 15005},
        {HeadAnswers(0x0200, "00*12 01000000"), 15004},
        {HeadAnswers(0x0205, "0300", 1, 5), 2044},
        {HeadAnswers(0x0205, "00", 1, 5), 2044},                     // measured, it says, but without the reading
        {HeadAnswers(0x0205, "00*12 0000C07F 00*604", 1, 5), 6021},  // a reflectance that is not a number
        {HeadAnswers(0x0205, "00*12 CAF24971 00*604", 1, 5), 6021},  // a reflectance of 1e30
        {{.command = 0x0103, .result = 201, .times = JIG_TILE_COUNT}, 20103201},
    };
    for (const auto& [fault, expected] : cases) {
        Rig rig;
        rig.instrument.Plan(fault);
        CTileSequence::Record results[JIG_TILE_COUNT];
        EXPECT_EQ(CTileSequence(rig.core).Measurement(results), expected);
    }
}

TEST(TileSequence, RetriesAHomingAndAReading) {
    Rig rig;
    rig.instrument.Plan({.command = 0x0100, .result = 201, .times = 2});
    rig.instrument.Plan(HeadAnswers(0x0205, "0300", 3, 4));
    rig.instrument.Plan({.command = 0x0103, .result = 201, .after = 1, .times = JIG_TILE_COUNT - 1});  // to save time

    CTileSequence::Record results[JIG_TILE_COUNT] = {};
    EXPECT_EQ(CTileSequence(rig.core).Measurement(results), 20103201U);
    EXPECT_THAT(results[0], Pointwise(FloatNear(1e-5), sim::TileReading(0)));
}

}  // namespace
