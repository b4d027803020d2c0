// Window timers post WM_TIMER to their window until stopped, and never to a window that is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "MessageLog.h"
#include "platform/dos/Dos.h"
#include "platform/win/Win.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int ticks = 0;
ULONG lastId = 0;

MRESULT timerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_TIMER) return WinDefWindowProc(h, msg, mp1, mp2);
    ++ticks;
    lastId = static_cast<ULONG>(mp1);
    return 0;
}

// Dispatches until the condition holds or the deadline passes.
bool dispatchUntil(HAB hab, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    QMSG msg{};
    while (!done() && Clock::now() < deadline) {
        if (WinPeekMsg(hab, &msg, NULLHANDLE, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &msg);
        else
            DosSleep(1);
    }
    return done();
}

TEST_F(WinTest, ATimerTicksUntilStopped) {
    ASSERT_TRUE(WinRegisterClass(hab, "Ticking", timerProc, 0, 4));
    const HWND window = WinCreateWindow(HWND_DESKTOP, "Ticking", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, 0, 0);
    ticks = 0;
    EXPECT_EQ(WinStartTimer(hab, window, 7, 20), 7u);
    ASSERT_TRUE(dispatchUntil(
        hab, [] { return ticks >= 3; }, 5s));
    EXPECT_EQ(lastId, 7u);
    EXPECT_TRUE(WinStopTimer(hab, window, 7));
    EXPECT_FALSE(WinStopTimer(hab, window, 7));

    WinDestroyWindow(window);
    EXPECT_EQ(WinStartTimer(hab, window, 9, 10), 0u) << "a destroyed window has no timers";
}

} // namespace
