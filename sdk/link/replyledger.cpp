#include "link/replyledger.h"

#include <optional>

#include "protocol/basecommand.h"

namespace {

/// When an earlier request of the same code went unanswered, the next reply is either that one, late, or ours, the
/// other being lost. A late one has ours on its heels, so after 2 s without another the debt is written off.
constexpr int kQuietPollsUntilWrittenOff = 20;

}  // namespace

void ReplyLedger::Begin(const std::vector<Message>& leftovers) {
    for (const Message& reply : leftovers) PayOff(CodeOf(reply));
    m_requestCount = 0;
    m_candidates.clear();
}

void ReplyLedger::Expect(Bytes request) {
    m_code = CodeOf(request);
    ++m_owed[m_code];
    ++m_requestCount;
}

std::vector<Message> ReplyLedger::Poll(std::vector<Message> arrivals) {
    std::optional<Message> unexplained;
    ++m_quietPolls;
    for (Message& reply : arrivals) {
        const bool wasOwed = PayOff(CodeOf(reply));
        if (CodeOf(reply) == m_code) {
            m_candidates.push_back(std::move(reply));
            if (m_candidates.size() > m_requestCount) m_candidates.erase(m_candidates.begin());
            m_quietPolls = 0;
        } else if (!wasOwed) {
            unexplained = std::move(reply);
        }
    }

    if (m_candidates.size() == m_requestCount && m_quietPolls >= kQuietPollsUntilWrittenOff) m_owed.erase(m_code);
    if (!m_owed.contains(m_code)) return std::move(m_candidates);
    if (unexplained) return {std::move(*unexplained)};
    return {};
}

bool ReplyLedger::PayOff(uint32_t code) {
    const auto debt = m_owed.find(code);
    if (debt == m_owed.end()) return false;
    if (--debt->second == 0) m_owed.erase(debt);
    return true;
}
