// Tells the replies of the current exchange from those left over from earlier ones.
//
// The wire has no sequence numbers, but the unit answers each request once, in order, and echoes its code. So the
// ledger counts the replies that the unit still owes under each code. A late reply pays off its debt and is dropped.
#pragma once

#include <map>
#include <vector>

#include "protocol/bytes.h"

class ReplyLedger {
public:
    /// Starts an exchange. `leftovers` arrived before it.
    void Begin(const std::vector<Message>& leftovers);

    /// Records a request that has gone out. All of one exchange have the same code.
    void Expect(Bytes request);

    /// Takes what has arrived since the last polling step. Returns the exchange's replies, in order, once they are all
    /// there; or a single reply that no request explains, for the command to judge; else nothing.
    std::vector<Message> Poll(std::vector<Message> arrivals);

private:
    /// Whether a reply with this code was owed.
    bool PayOff(uint32_t code);

    std::map<uint32_t, size_t> m_owed;
    uint32_t m_code = 0;
    size_t m_requestCount = 0;
    std::vector<Message> m_candidates;  ///< The latest replies with m_code, at most one for each request.
    int m_quietPolls = 0;               ///< Since the last of them.
};
