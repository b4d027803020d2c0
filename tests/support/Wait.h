// Waiting for a condition instead of the clock: a test polls what it expects until that holds or
// a deadline passes, and asserts on the result. In-process tests serve their thread's message
// queue between polls (PumpUntil.h); process-level tests just poll.
#pragma once

#include <chrono>
#include <thread>

// Polls cond until it holds (true) or timeout has passed (false); step runs between polls.
template <class Cond, class Step>
bool Eventually(Cond&& cond, std::chrono::milliseconds timeout, Step&& step) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        step();
    }
}

template <class Cond>
bool Eventually(Cond&& cond, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return Eventually(cond, timeout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
}
