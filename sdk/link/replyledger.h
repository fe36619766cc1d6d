// Tells the replies of the current exchange from those left over from earlier ones.
//
// The wire has no sequence numbers, but the unit answers in order and echoes the code. So the ledger counts the replies
// that the unit still owes under each code: a late one pays off its debt and is dropped. Where counting cannot decide,
// because a reply may as well be lost as late, a spell of quiet does.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "protocol/bytes.h"

class ReplyLedger {
public:
    /// Starts an exchange. `leftovers` arrived before it.
    void Begin(const std::vector<Message>& leftovers);

    /// Records a request that has gone out. All of one exchange have the same code.
    void Expect(Bytes request);

    /// Takes what has arrived since the last polling step. Returns the exchange's replies, in order, once no more are
    /// to be waited for; else nothing. A reply that no request explains is returned too, for the command to judge.
    std::vector<Message> Poll(std::vector<Message> arrivals);

private:
    /// The requests of one code that have not been answered.
    struct Debt {
        size_t awaited = 0;
        size_t writtenOff = 0;  ///< Taken for lost: nobody waits for these, but they are dropped if they do come.
    };

    void File(Message reply);

    /// Whether a reply with this code was owed.
    bool PayOff(uint32_t code);

    /// Ends the exchange with the candidates, and writes off whatever else is awaited.
    std::vector<Message> Settle();

    std::map<uint32_t, Debt> m_debts;

    // The current exchange.
    uint32_t m_code = 0;
    size_t m_requestCount = 0;
    std::vector<Message> m_candidates;  ///< The latest replies with m_code, at most one for each request.
    std::optional<Message> m_unexplained;
    int m_quietPolls = 0;  ///< Since either last changed.
};
