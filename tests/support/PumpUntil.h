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

// Serves the queue until cond holds (true) or timeout has passed (false).
template <class Cond>
bool PumpUntil(HAB hab, Cond&& cond, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return Eventually(cond, timeout, [hab] {
        PumpMessages(hab);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
}
