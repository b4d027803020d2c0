// The toolkit's lifetime across rounds of WinInitialize / WinTerminate in one process: each round
// shows a frame, and the process then ends cleanly whichever way it leaves.
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/Pm.h"

namespace {

MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void pump(HAB hab) {
    QMSG m;
    while (WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE))
        WinDispatchMsg(hab, &m);
}

// One round of window-system use; the queue is left open when asked, as a program that ends
// without tidying up leaves it.
void round(bool keepQueue) {
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    if (!hmq) std::_Exit(100);
    WinRegisterClass(hab, "Client", clientProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_TASKLIST;
    HWND client;
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Client", "Round", 0, 0, 0, &client);
    if (!frame) std::_Exit(101);
    WinShowWindow(frame, TRUE);
    WinSetFocus(HWND_DESKTOP, client);
    pump(hab);
    if (keepQueue) return;
    WinDestroyWindow(frame);
    pump(hab);
    if (!WinDestroyMsgQueue(hmq) || !WinTerminate(hab)) std::_Exit(102);
}

enum class Leave { Return, ReturnWithQueueOpen, DosExit };

void rounds(Leave leave) {
    round(false);
    round(false);
    if (leave == Leave::ReturnWithQueueOpen) round(true);
    if (leave == Leave::DosExit) DosExit(EXIT_PROCESS, 7);
    std::exit(0); // runs the static destructors, as a return from main does
}

TEST(ToolkitLifetime, RepeatedRoundsEndTheProcessCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(rounds(Leave::Return), ::testing::ExitedWithCode(0), "") << "return from main";
    EXPECT_EXIT(rounds(Leave::ReturnWithQueueOpen), ::testing::ExitedWithCode(0), "")
        << "return from main with the last queue still open";
    EXPECT_EXIT(rounds(Leave::DosExit), ::testing::ExitedWithCode(7), "") << "DosExit";
}

} // namespace
