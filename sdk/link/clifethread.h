// The keep-alive: asks the base unit for its information every two seconds, and remembers whether it answered.
#pragma once

#include <atomic>
#include <memory>

#include "link/icommunication.h"
#include "link/ithread.h"

enum class LifePolling { Off, On };

class CLifeThread : public IThread {
public:
    explicit CLifeThread(std::shared_ptr<ICommunication> communication) : m_pCommunication(std::move(communication)) {}

    /// The thread also ends by itself, at the first exchange that fails.
    ErrorCode Start() override;

    /// Waits for an exchange that is under way.
    void Stop() override { m_thread.Stop(); }

    /// Does not wait. An exchange that then fails is not taken for a lost link.
    void RequestStop() { m_thread.RequestStop(); }

    /// While it is off nothing is sent, and so a lost link goes unnoticed.
    void SetPolling(LifePolling polling) { m_polling = polling; }

    bool IsAlive() const { return m_isAlive; }

private:
    void thread();

    std::shared_ptr<ICommunication> m_pCommunication;
    std::atomic<LifePolling> m_polling = LifePolling::On;
    std::atomic<bool> m_isAlive = true;
    StoppableThread m_thread;
};
