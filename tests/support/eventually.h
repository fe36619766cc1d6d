// Waits for what another thread brings about.
#pragma once

#include <chrono>
#include <thread>

/// False when `condition` has not held within 30 s of real time.
template <typename Condition>
bool Eventually(Condition condition) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}
