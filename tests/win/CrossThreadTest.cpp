// Posting and sending between the window thread and a second thread with its own queue, and
// window calls made from the second thread while the window thread is blocked.
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "MessageLog.h"
#include "platform/dos/ThreadRules.h"
#include "platform/win/Win.h"
#include "platform/win/WinPrivate.h"

namespace {

// Private messages that carry their running number in mp1, so the receiver can check the order and
// the sender can check the reply.
constexpr ULONG kPost = WM_USER + 1, kSendToMain = WM_USER + 2, kSendToWorker = WM_USER + 3,
                kDone = WM_USER + 9;
// A send goes with every tenth post, which makes 1000 sends in each direction.
constexpr int kPosts = 10000, kSendEvery = 10;

// What the main window has seen. The next fields hold the number expected next, and inOrder stays
// false once a message came out of turn or a reply was wrong.
struct MainSide {
    int nextPost = 0, nextSend = 0;
    bool inOrder = true, done = false;
};
MainSide mainSide;
// Written by the worker before it fulfils the ready promise and read by the window thread only
// after waiting for it, which is why it needs no lock.
HWND workerWindow = NULLHANDLE;
// Counted on the worker thread and read by the test after the join.
int sendsServedByWorker = 0;

MRESULT mainProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const int i = static_cast<int>(mp1);
    switch (msg) {
    case kPost:
        // Once inOrder is false the && stops the counting, so an early fault also leaves nextPost
        // short of kPosts.
        mainSide.inOrder = mainSide.inOrder && i == mainSide.nextPost++;
        // The window thread sends to the worker while the worker may be blocked sending to it.
        if (i % kSendEvery == 0 &&
            WinSendMsg(workerWindow, kSendToWorker, i, 0) != static_cast<MRESULT>(i + 1))
            mainSide.inOrder = false;
        return 0;
    // Doubling makes the reply depend on the request: send number 3 must bring back 6.
    case kSendToMain: mainSide.inOrder = mainSide.inOrder && i == mainSide.nextSend++; return i * 2;
    case kDone: mainSide.done = true; return 0;
    default: return WinDefWindowProc(h, msg, mp1, mp2);
    }
}

MRESULT workerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != kSendToWorker) return WinDefWindowProc(h, msg, mp1, mp2);
    ++sendsServedByWorker;
    // One more than the request, so that even request 0 has an answer other than zero.
    return mp1 + 1;
}

TEST_F(WinTest, TenThousandPostsAndAThousandSendsEachWayLoseNothing) {
    ASSERT_TRUE(WinRegisterClass(hab, "Main", mainProc, 0, 4));
    // Exists before the worker starts, since the worker posts to it straight away.
    const HWND mainWindow = WinCreateWindow(HWND_DESKTOP, "Main", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, 0, 0);
    // Holds the window thread back until workerWindow is set. The very first post, number 0,
    // already makes mainProc send to that window.
    std::promise<void> ready;
    bool sendResultsRight = true;
    std::thread worker([&] {
        const HAB wab = WinInitialize(0);
        const HMQ wmq = WinCreateMsgQueue(wab, 0);
        WinRegisterClass(wab, "Worker", workerProc, 0, 4);
        workerWindow = WinCreateWindow(HWND_DESKTOP, "Worker", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, 0, 0);
        ready.set_value();
        for (int i = 0; i < kPosts; ++i) {
            // Post and send go out together, so the worker is often blocked in its send while
            // mainProc sends back to it. Each side must serve the other's send while it waits, or
            // both hang.
            WinPostMsg(mainWindow, kPost, i, 0);
            if (i % kSendEvery == 0)
                sendResultsRight =
                    sendResultsRight && WinSendMsg(mainWindow, kSendToMain, i / kSendEvery, 0) ==
                                            static_cast<MRESULT>(2 * (i / kSendEvery));
        }
        // Posted last, so by the time the window thread sees it all the numbered posts are behind
        // it.
        WinPostMsg(mainWindow, kDone, 0, 0);
        QMSG m;
        // The worker keeps serving after its own part, because mainProc may still have posts to
        // handle that send to it. WM_QUIT ends the loop.
        while (WinGetMsg(wab, &m, NULLHANDLE, 0, 0))
            WinDispatchMsg(wab, &m);
        WinDestroyMsgQueue(wmq);
        WinTerminate(wab);
    });
    ready.get_future().wait();
    QMSG m;
    // The flag is tested before WinGetMsg, which would otherwise wait for a message that nobody
    // sends any more.
    while (!mainSide.done && WinGetMsg(hab, &m, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &m);
    // Only now is it certain that mainProc has no more sends for the worker.
    WinPostMsg(workerWindow, WM_QUIT, 0, 0);
    worker.join();
    EXPECT_TRUE(mainSide.inOrder);
    // The totals catch what the order check can't: messages missing at the end.
    EXPECT_EQ(mainSide.nextPost, kPosts);
    EXPECT_EQ(mainSide.nextSend, kPosts / kSendEvery);
    EXPECT_EQ(sendsServedByWorker, kPosts / kSendEvery);
    EXPECT_TRUE(sendResultsRight);
}

struct Notification {
    ULONG msg;
    std::thread::id thread;
};
// The thread is kept with each message, so the test can tell on whose behalf the procedure ran.
std::vector<Notification> notifications;

MRESULT noteProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_SIZE || msg == WM_SHOW || msg == WM_SETFOCUS)
        notifications.push_back({msg, std::this_thread::get_id()});
    return WinDefWindowProc(h, msg, mp1, mp2);
}

TEST_F(WinTest, WindowCallsFromAnotherThreadDoNotWaitForTheWindowThread) {
    ASSERT_TRUE(WinRegisterClass(hab, "Note", noteProc, 0, 4));
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    HWND client;
    // The class name is for the client, so noteProc sees the client's messages and not the
    // frame's.
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Note", "n", 0, 0, 0, &client);
    // Drops what creating the window recorded.
    notifications.clear();
    SWP seen{};
    bool visible = false;
    HWND focus = NULLHANDLE;
    // The window thread is blocked (not serving messages) for the whole of the worker's calls.
    std::thread worker([&] {
        const HAB wab = WinInitialize(0);
        const HMQ wmq = WinCreateMsgQueue(wab, 0);
        WinSetWindowPos(frame, HWND_TOP, 50, 60, 400, 300, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
        WinShowWindow(frame, TRUE);
        WinSetFocus(HWND_DESKTOP, frame);
        // The new place, visibility and focus must be readable at once, although the window's own
        // thread has heard of none of them yet.
        WinQueryWindowPos(frame, &seen);
        visible = WinIsWindowVisible(frame);
        focus = WinQueryFocus(HWND_DESKTOP);
        WinDestroyMsgQueue(wmq);
        WinTerminate(wab);
    });
    // The window thread serves nothing here, so any call that waited for it would hang the test.
    worker.join();
    EXPECT_EQ((std::vector<LONG>{seen.x, seen.y, seen.cx, seen.cy}), (std::vector<LONG>{50, 60, 400, 300}));
    EXPECT_TRUE(visible);
    // The focus was given to the frame and ends up at its client.
    EXPECT_EQ(focus, client);
    EXPECT_TRUE(notifications.empty()) << "nothing ran on the blocked window thread yet";

    pump();
    std::vector<ULONG> msgs;
    for (const auto& n : notifications) {
        msgs.push_back(n.msg);
        EXPECT_EQ(n.thread, std::this_thread::get_id()) << "notifications run on the owner thread";
    }
    // noteProc also records WM_SHOW, so the list proves that none reached the client.
    EXPECT_EQ(msgs, (std::vector<ULONG>{WM_SIZE, WM_SETFOCUS})) << "the client's resize and focus";
    SWP c{};
    WinQueryWindowPos(client, &c);
    // 4 pels of border on either side leave 392 of the 400.
    EXPECT_EQ(c.cx, 400 - 2 * 4) << "the frame laid out its client once it was served";
}

TEST_F(WinTest, AFrameSizedFromAnotherThreadKeepsItsMinimumWithoutWaiting) {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_HIDEMAX | FCF_SIZEBORDER;
    HWND client;
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Recorded", "n", 0, 0, 0, &client);
    TRACKINFO info{};
    // Asked before the worker starts, while this thread can still answer for its frame.
    ASSERT_TRUE(WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), MPFROMP(&info)));
    SWP seen{};
    // The window thread only joins: a send to it would never be served.
    std::thread worker([&] {
        const HAB wab = WinInitialize(0);
        const HMQ wmq = WinCreateMsgQueue(wab, 0);
        WinSetWindowPos(frame, NULLHANDLE, 10, 20, 1, 1, SWP_MOVE | SWP_SIZE);
        WinQueryWindowPos(frame, &seen);
        WinDestroyMsgQueue(wmq);
        WinTerminate(wab);
    });
    worker.join();
    // The place is taken as asked, while the size of 1 by 1 is raised to the minimum. The worker
    // read both before the window thread served anything.
    EXPECT_EQ((std::vector<LONG>{seen.x, seen.y, seen.cx, seen.cy}),
              (std::vector<LONG>{10, 20, info.ptlMinTrackSize.x, info.ptlMinTrackSize.y}));
}

// Where the checks are built in, the window table's lookups insist on the layer's lock.
TEST(WindowTableDeathTest, ALookupWithoutTheLockEndsTheProgram) {
    if (!dos::ThreadChecks) GTEST_SKIP() << "built without thread checks";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(win::findQuiet(HWND_DESKTOP), "the window table was used without its lock");
    // The check has to work on a thread that never set up a queue, too.
    EXPECT_DEATH(std::thread([] { win::currentQueue(); }).join(),
                 "the window table was used without its lock");
    // With the lock held the same lookup goes through, and a null handle simply finds nothing.
    win::Lock lock(win::state().lock);
    EXPECT_EQ(win::findQuiet(NULLHANDLE), nullptr);
}

} // namespace
