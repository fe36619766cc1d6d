#include "link/replyledger.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

Message Reply(uint32_t code, uint32_t result) { return Pack(code, result); }

/// A ledger whose first request of the code 7 has gone unanswered, waiting for the reply to a second of `nextCode`.
ReplyLedger AfterATimeOut(uint32_t nextCode, const std::vector<Message>& leftovers = {}) {
    ReplyLedger ledger;
    ledger.Begin({});
    ledger.Expect(Pack(uint32_t{7}));
    ledger.Begin(leftovers);
    ledger.Expect(Pack(nextCode));
    return ledger;
}

TEST(ReplyLedger, DropsALateReplyWheneverItComes) {
    EXPECT_THAT(AfterATimeOut(7, {Reply(7, 1)}).Poll({Reply(7, 2)}), ElementsAre(Reply(7, 2)));
    for (const uint32_t nextCode : {7, 8}) {
        ReplyLedger ledger = AfterATimeOut(nextCode);
        EXPECT_THAT(ledger.Poll({Reply(7, 1)}), IsEmpty());
        EXPECT_THAT(ledger.Poll({}), IsEmpty());
        EXPECT_THAT(ledger.Poll({Reply(nextCode, 2)}), ElementsAre(Reply(nextCode, 2)));
    }
}

TEST(ReplyLedger, WritesOffALostReplyAfterTwentyQuietPolls) {
    ReplyLedger ledger = AfterATimeOut(7);
    ASSERT_THAT(ledger.Poll({Reply(7, 2)}), IsEmpty());
    for (int poll = 1; poll < 20; ++poll) ASSERT_THAT(ledger.Poll({}), IsEmpty());
    EXPECT_THAT(ledger.Poll({}), ElementsAre(Reply(7, 2)));

    ledger.Begin({});
    ledger.Expect(Pack(uint32_t{7}));
    EXPECT_THAT(ledger.Poll({Reply(7, 3)}), ElementsAre(Reply(7, 3)));
}

TEST(ReplyLedger, HandsOnAReplyThatNoRequestExplainsUnlessTheRightOneCameToo) {
    EXPECT_THAT(AfterATimeOut(8).Poll({Reply(9, 0)}), ElementsAre(Reply(9, 0)));
    EXPECT_THAT(AfterATimeOut(8).Poll({Reply(8, 0), Reply(9, 0)}), ElementsAre(Reply(8, 0)));
}

}  // namespace
