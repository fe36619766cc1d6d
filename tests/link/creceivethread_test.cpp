/*
 * Feeds hand-written messages to CReceiveThread::Dispatch, without a thread or a connection, and
 * reads the CBuffer to see what was stored. A message starts with a four-byte code, low byte
 * first, which selects the region; too short a body gives an error particular to that code.
 */
#include "link/creceivethread.h"

#include <gmock/gmock.h>

#include "support/hex.h"

namespace {

using testing::ElementsAre;

TEST(Dispatch, RefusesWhatIsUnknownOrTooShortAndStoresNothing) {
    // Several bodies are one byte short: 31 of 32 for the status, 95 of 96 for two jobs of 48
    // bytes. Line -1 counts as success but must not be stored either.
    const std::pair<const char*, ErrorCode> cases[] = {
        {"01020000 00000000", 5003},
        {"0A000000 00000000", 5003},
        {"00030000 01*31", 40300002},
        {"01030000 010000", 40301002},
        {"01030000 02000000 01*95", 40301004},
        {"01030000 00000010 01*96", 40301004},  // 48 times this count is 0 in 32 bits
        {"04030000 00*3643", 40304002},
        {"04030000 00000000 FFFF 00*3638", kOk},  // line -1
        {"05030000 00*615", 40305002},
    };
    CBuffer buffer;
    for (const auto& [message, error] : cases)
        EXPECT_EQ(CReceiveThread::Dispatch(Hex(message), buffer), error) << message;

    MeasuredSlot slot;
    EXPECT_TRUE(buffer.TakeReplies().empty());
    EXPECT_EQ(buffer.GetStatusWords().Level, 0U);
    EXPECT_EQ(buffer.GetJobList().count, 0U);
    EXPECT_TRUE(buffer.StoredLines().IsEmpty());
    EXPECT_EQ(buffer.ReadDataBufferIndex(slot, 0), 6005U);
}

TEST(Dispatch, FilesEachNoticeInItsRegion) {
    CBuffer buffer;
    const auto file = [&](const char* message) { EXPECT_EQ(CReceiveThread::Dispatch(Hex(message), buffer), kOk); };

    // Eight words are filed; the ninth is ignored.
    file("00030000 01000000 02000000 03000000 04000000 05000000 06000000 07000000 08000000 FFFFFFFF");
    EXPECT_THAT(buffer.GetStatusWords().Words(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));

    file("01030000 02000000 01000000 01*92");
    EXPECT_EQ(buffer.GetJobList().jobs[1].jobID, 0x01010101U);
    EXPECT_EQ(buffer.GetJobList().jobs[1].pageCount, 0U);
    // Announces 0x65 = 101 jobs, of which 100 are kept.
    file("01030000 65000000 00000000 01*4848");
    EXPECT_EQ(buffer.GetJobList().count, 100U);

    CisLine line{};
    // The line number 0x0102 comes low byte first. The line is stored mirrored, so its first bytes
    // 01 02 end up last, as 2, 1.
    file("04030000 00000000 0201 0102 00*3636");
    ASSERT_EQ(buffer.ReadImageBufferSection(line.data(), 0x0102, 0x0102, line.size()).error, kOk);
    EXPECT_THAT(std::span(line).last<2>(), ElementsAre(2, 1));

    MeasuredSlot slot;
    // 0000803F is 1.0F, low byte first.
    file("05030000 07*8 0000803F*152");
    ASSERT_EQ(buffer.ReadDataBufferIndex(slot, 0), kOk);
    EXPECT_THAT(slot.data.values, testing::Each(1.0F));
}

}  // namespace
