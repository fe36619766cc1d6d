/*
 * Tests how ReplyLedger matches replies to requests when some come late, never, or under another
 * code. Begin opens a round and takes messages left over from before, Expect notes each request
 * sent, and Poll takes the new arrivals and returns replies once it is settled whose they are. An
 * empty Poll is a quiet one, and the ledger counts these instead of reading a clock, so the tests
 * need no waiting.
 */
#include "link/replyledger.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The result serves to tell apart replies that have the same code.
Message Reply(uint32_t code, uint32_t result) { return Pack(code, result); }

constexpr uint32_t kPanel = 5;
constexpr size_t kBlocks = 29;

// Opens a round of `times` requests with the same code. What an earlier round still lacks remains
// owed.
void Ask(ReplyLedger& ledger, uint32_t code, size_t times = 1, const std::vector<Message>& leftovers = {}) {
    ledger.Begin(leftovers);
    for (size_t i = 0; i < times; ++i) ledger.Expect(Pack(code));
}

/// A ledger whose first request of the code 7 has gone unanswered, waiting for the reply to a second of `nextCode`.
ReplyLedger AfterATimeOut(uint32_t nextCode, const std::vector<Message>& leftovers = {}) {
    ReplyLedger ledger;
    Ask(ledger, 7);
    Ask(ledger, nextCode, 1, leftovers);
    return ledger;
}

/// What the ledger returns `quietPolls` after `arrivals`, and no sooner.
std::vector<Message> PollUntil(int quietPolls, ReplyLedger& ledger, std::vector<Message> arrivals) {
    std::vector<Message> replies = ledger.Poll(std::move(arrivals));
    for (int poll = 0; poll < quietPolls; ++poll) {
        // Checked before each further poll, so a reply that comes too soon fails the test; the
        // last result is left to the caller.
        EXPECT_THAT(replies, IsEmpty()) << "after " << poll << " quiet polls";
        replies = ledger.Poll({});
    }
    return replies;
}

TEST(ReplyLedger, DropsALateReplyWheneverItComes) {
    // Here the late reply is already among the leftovers when the second request begins.
    EXPECT_THAT(AfterATimeOut(7, {Reply(7, 1)}).Poll({Reply(7, 2)}), ElementsAre(Reply(7, 2)));
    for (const uint32_t nextCode : {7, 8}) {
        ReplyLedger ledger = AfterATimeOut(nextCode);
        EXPECT_THAT(ledger.Poll({Reply(7, 1)}), IsEmpty());
        EXPECT_THAT(ledger.Poll({}), IsEmpty());
        EXPECT_THAT(ledger.Poll({Reply(nextCode, 2)}), ElementsAre(Reply(nextCode, 2)));
    }
}

// A single reply with code 7 could belong to either request. It is held back for twenty quiet
// polls, then handed on as the answer to the second, and the first is no longer waited for: the
// next request gets its reply at once.
TEST(ReplyLedger, WritesOffALostReplyAfterTwentyQuietPolls) {
    ReplyLedger ledger = AfterATimeOut(7);
    EXPECT_THAT(PollUntil(20, ledger, {Reply(7, 2)}), ElementsAre(Reply(7, 2)));
    Ask(ledger, 7);
    EXPECT_THAT(ledger.Poll({Reply(7, 3)}), ElementsAre(Reply(7, 3)));
}

// Once code 8 is answered, the older 7 no longer delays a new request with code 7. Its late reply
// is still recognised, and is dropped instead of being handed on after a quiet poll like an
// unknown one.
TEST(ReplyLedger, WritesOffAReplyThatWasOvertakenButStillKnowsIt) {
    ReplyLedger ledger = AfterATimeOut(8);
    ASSERT_THAT(ledger.Poll({Reply(8, 0)}), ElementsAre(Reply(8, 0)));
    Ask(ledger, 7);
    EXPECT_THAT(ledger.Poll({Reply(7, 2)}), ElementsAre(Reply(7, 2)));
    Ask(ledger, 8);
    EXPECT_THAT(PollUntil(30, ledger, {Reply(7, 1)}), IsEmpty());
}

// An unexpected code is held for one quiet poll and then passed on as the answer, which also
// settles the request. If the expected code arrives first, the odd reply is dropped.
TEST(ReplyLedger, HandsOnAReplyThatNoRequestExplainsUnlessTheRightOneFollows) {
    ReplyLedger ledger;
    Ask(ledger, 0x0200);
    EXPECT_THAT(PollUntil(1, ledger, {Reply(0x0205, 0)}), ElementsAre(Reply(0x0205, 0)));
    Ask(ledger, 0x0205);
    EXPECT_THAT(PollUntil(1, ledger, {Reply(0x0200, 0)}), ElementsAre(Reply(0x0200, 0))) << "0x0200 is not owed";

    Ask(ledger, 8);
    EXPECT_THAT(ledger.Poll({Reply(9, 0)}), IsEmpty());
    EXPECT_THAT(ledger.Poll({Reply(8, 0)}), ElementsAre(Reply(8, 0)));
}

// With 28 of 29 replies in, even a hundred quiet polls do not end the wait. A refusal, here 102,
// ends it after one.
TEST(ReplyLedger, WaitsForAllBlocksOfAUnitThatAnswersEachUnlessItRefusesOne) {
    ReplyLedger ledger;
    Ask(ledger, kPanel, kBlocks);
    EXPECT_THAT(PollUntil(100, ledger, std::vector(kBlocks - 1, Reply(kPanel, 0))), IsEmpty());
    EXPECT_THAT(ledger.Poll({Reply(kPanel, 0)}), testing::SizeIs(kBlocks));

    Ask(ledger, kPanel, kBlocks);
    const std::vector<Message> givenUp = {Reply(kPanel, 0), Reply(kPanel, 102)};
    EXPECT_EQ(PollUntil(1, ledger, givenUp), givenUp);
}

// One lone reply followed by a quiet poll stands for all 29 blocks, whether it reports success or
// an error.
TEST(ReplyLedger, TakesOneReplyForAWholePanelImageAndDropsAnyThatStraggle) {
    ReplyLedger ledger;
    for (const uint32_t result : {0, 301}) {
        Ask(ledger, kPanel, kBlocks);
        EXPECT_THAT(PollUntil(1, ledger, {Reply(kPanel, result)}), ElementsAre(Reply(kPanel, result)));
    }
    Ask(ledger, 7);
    // The other 28 replies arrive during the next request and must not be taken for its answer.
    EXPECT_THAT(PollUntil(30, ledger, std::vector(kBlocks - 1, Reply(kPanel, 0))), IsEmpty());
    EXPECT_THAT(ledger.Poll({Reply(7, 0)}), ElementsAre(Reply(7, 0)));
}

}  // namespace
