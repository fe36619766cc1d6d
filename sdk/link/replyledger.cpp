#include "link/replyledger.h"

#include <algorithm>
#include <utility>

#include "protocol/basecommand.h"

namespace {

/// When an earlier request of the same code went unanswered, the next reply is either that one, late, or ours, the
/// other being lost. A late one has ours on its heels, so after 2 s without another the debt is written off.
constexpr int kQuietPollsUntilWrittenOff = 20;

/// How long a reply that may be all there is waits for others to follow. It must be short: a panel image starts a feed,
/// which the workflow has to see before it is over.
constexpr int kQuietPollsUntilAlone = 1;

bool IsRefusal(const Message& reply) { return DeviceResultOf(reply) != 0; }

}  // namespace

void ReplyLedger::Begin(const std::vector<Message>& leftovers) {
    for (const Message& reply : leftovers) PayOff(CodeOf(reply));
    m_requestCount = 0;
    m_candidates.clear();
    m_unexplained.reset();
}

void ReplyLedger::Expect(Bytes request) {
    m_code = CodeOf(request);
    ++m_debts[m_code].awaited;
    ++m_requestCount;
}

std::vector<Message> ReplyLedger::Poll(std::vector<Message> arrivals) {
    ++m_quietPolls;
    for (Message& reply : arrivals) File(std::move(reply));

    const size_t awaited = m_debts[m_code].awaited;
    if (awaited == 0) return Settle();
    if (m_quietPolls < kQuietPollsUntilAlone) return {};

    if (m_candidates.empty()) {
        if (!m_unexplained) return {};
        PayOff(m_code);
        return {std::move(*m_unexplained)};
    }
    if (m_candidates.size() == m_requestCount)
        return m_quietPolls >= kQuietPollsUntilWrittenOff ? Settle() : std::vector<Message>();

    // A unit may answer a panel image as a whole, or give up at a block that it refuses. Since it may also just be
    // slow, the other blocks' replies stay awaited.
    const bool isAnsweredOnce = awaited >= m_requestCount - 1;
    if (isAnsweredOnce) return {m_candidates.back()};
    return std::any_of(m_candidates.begin(), m_candidates.end(), IsRefusal) ? m_candidates : std::vector<Message>();
}

void ReplyLedger::File(Message reply) {
    const uint32_t code = CodeOf(reply);
    const bool wasOwed = PayOff(code);
    if (code == m_code) {
        m_candidates.push_back(std::move(reply));
        if (m_candidates.size() > m_requestCount) m_candidates.erase(m_candidates.begin());
        m_quietPolls = 0;
    } else if (!wasOwed) {
        m_unexplained = std::move(reply);
        m_quietPolls = 0;
    }
}

bool ReplyLedger::PayOff(uint32_t code) {
    Debt& debt = m_debts[code];
    size_t& count = debt.awaited > 0 ? debt.awaited : debt.writtenOff;
    if (count == 0) return false;
    --count;
    return true;
}

std::vector<Message> ReplyLedger::Settle() {
    for (auto& [code, debt] : m_debts) debt.writtenOff += std::exchange(debt.awaited, 0);
    return std::move(m_candidates);
}
