// Window timers post WM_TIMER to their window until stopped, and never to a window that is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

#include "MessageLog.h"
#include "platform/dos/Dos.h"
#include "platform/win/Win.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int ticks = 0;
ULONG lastId = 0;
std::map<ULONG, int> ticksOf;

MRESULT timerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_TIMER) return WinDefWindowProc(h, msg, mp1, mp2);
    ++ticks;
    lastId = static_cast<ULONG>(mp1);
    ++ticksOf[lastId];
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

// A tick that was queued, or on its way, when the timer stopped never arrives; a timer started
// again ticks as before.
TEST_F(WinTest, NoTickArrivesAfterTheTimerStopped) {
    ASSERT_TRUE(WinRegisterClass(hab, "Ticking", timerProc, 0, 4));
    const HWND window = WinCreateWindow(HWND_DESKTOP, "Ticking", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, 0, 0);
    ticks = 0;
    ASSERT_EQ(WinStartTimer(hab, window, 4, 1), 4u);
    QMSG queued{};
    const auto deadline = Clock::now() + 5s;
    while (!WinPeekMsg(hab, &queued, NULLHANDLE, WM_TIMER, WM_TIMER, PM_NOREMOVE) && Clock::now() < deadline)
        DosSleep(1);
    ASSERT_EQ(queued.msg, static_cast<ULONG>(WM_TIMER)) << "no tick was queued";
    EXPECT_TRUE(WinStopTimer(hab, window, 4));
    // The ticks still in the queue go by; a few more periods let one that was on its way land.
    dispatchUntil(
        hab, [] { return false; }, 50ms);
    EXPECT_EQ(ticks, 0);

    ASSERT_EQ(WinStartTimer(hab, window, 4, 1), 4u);
    EXPECT_TRUE(dispatchUntil(
        hab, [] { return ticks >= 2; }, 5s));
    WinStopTimer(hab, window, 4);
    WinDestroyWindow(window);
}

// Restarting a running timer replaces its deadline: the old one must not fire as well.
TEST_F(WinTest, TimersKeepTheirOwnPeriodsAndARestartReplacesTheDeadline) {
    ASSERT_TRUE(WinRegisterClass(hab, "Ticking", timerProc, 0, 4));
    const HWND window = WinCreateWindow(HWND_DESKTOP, "Ticking", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, 0, 0);
    ticksOf.clear();
    for (ULONG id = 10; id < 60; ++id)
        WinStartTimer(hab, window, id, 60000);
    WinStartTimer(hab, window, 2, 10);
    WinStartTimer(hab, window, 2, 60000);
    WinStartTimer(hab, window, 1, 10);
    ASSERT_TRUE(dispatchUntil(
        hab, [] { return ticksOf[1] >= 5; }, 5s));
    EXPECT_EQ(ticksOf.size(), 1u) << "only the short timer is due";
    // Started while a sooner one runs, a timer still ticks in its own time.
    WinStartTimer(hab, window, 3, 40);
    ASSERT_TRUE(dispatchUntil(
        hab, [] { return ticksOf[3] >= 2; }, 5s));
    EXPECT_GT(ticksOf[1], ticksOf[3]);
    EXPECT_TRUE(WinStopTimer(hab, window, 2));
    EXPECT_TRUE(WinStopTimer(hab, window, 10));
    WinDestroyWindow(window);
}

} // namespace
