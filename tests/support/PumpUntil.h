// Waiting for a condition on a thread with a message queue: the queue (and through it the
// toolkit's events) is served between polls, so that what the test waits for can happen.
#pragma once

#include "platform/win/Win.h"
#include "tests/support/Wait.h"

// Dispatches everything queued to this thread now.
inline void PumpMessages(HAB hab) {
    QMSG m;
    while (WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE))
        WinDispatchMsg(hab, &m);
}

// Serves the queue until cond holds (true) or timeout has passed (false); cond is asked again
// after each interval of serving (longer for conditions that ask another program).
template <class Cond>
bool PumpUntil(HAB hab, Cond&& cond, std::chrono::milliseconds timeout = std::chrono::seconds(10),
               std::chrono::milliseconds interval = std::chrono::milliseconds(2)) {
    return Eventually(cond, timeout, [hab, interval] {
        const auto until = std::chrono::steady_clock::now() + interval;
        do {
            PumpMessages(hab);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < until);
    });
}
