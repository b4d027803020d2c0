// Waits of the window thread that serve messages (filtered peeks, the hand-over waits on a mutex or
// an event) with the Qt adapter: the user's input and focus changes queued in the toolkit meanwhile
// reach the windows only afterwards, in order and once; a hand-over ends the wait and is served.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "core/Framework.h"
#include "core/Locks.h"
#include "platform/dos/Dos.h"
#include "platform/qt/View.h"
#include "protocol/ControlBlock.h"
#include "tests/win/MessageLog.h"

namespace {

HEV served = NULLHANDLE; // posted by a client when it has served a hand-over

MRESULT clientProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MessageLog::instance().add(h, msg, mp1, mp2);
    if (msg == WMU_CREATENOTE) DosPostEventSem(served);
    return WinDefWindowProc(h, msg, mp1, mp2);
}

constexpr ULONG FindDialogMessage = WMU_EMPTYNOTE + 1; // WM_USER+1005, not a hand-over

class WaitTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        AnchorBlock = hab;
        ASSERT_TRUE(WinRegisterClass(hab, "Waiting", clientProc, 0, 0));
        ASSERT_EQ(DosCreateEventSem(nullptr, &served, 0, FALSE), NO_ERROR);
        first = note(100, &firstClient);
        second = note(500, &secondClient);
        WinSetFocus(HWND_DESKTOP, firstClient);
        settle();
        ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), firstClient);
        MessageLog::instance().only({WM_CHAR, WM_SETFOCUS, WMU_CREATENOTE, FindDialogMessage});
    }
    void TearDown() override {
        DosCloseEventSem(served);
        WinTest::TearDown();
    }

    HWND note(LONG x, HWND* client) {
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
        const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Waiting", "Note", 0, 0, 0, client);
        WinSetWindowPos(frame, NULLHANDLE, x, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        return frame;
    }

    // Runs the message loop until nothing is left to do in the toolkit or the queue.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            pump();
            QApplication::processEvents();
        }
    }

    // Queues what the user does: two keys typed into the first note, then the second note
    // activated (as a click on it would), which takes the focus away from the first.
    void queueUserInput() {
        QWidget* typedInto = pmqt::viewOf(firstClient)->widget();
        for (QChar c : {QChar('a'), QChar('b')})
            QCoreApplication::postEvent(typedInto,
                                        std::make_unique<QKeyEvent>(QEvent::KeyPress, c.toUpper().unicode(),
                                                                    Qt::NoModifier, QString(c))
                                            .release());
        pmqt::viewOf(second)->widget()->activateWindow();
    }

    // The messages of the user's input as the first note received them, and whether it lost the
    // focus, in order.
    std::vector<std::string> userInputSeen() {
        std::vector<std::string> seen;
        for (const Logged& e : MessageLog::instance().entries()) {
            if (e.hwnd == firstClient && e.msg == WM_CHAR && !(SHORT1FROMMP(e.mp1) & KC_KEYUP))
                seen.push_back(std::string(1, static_cast<char>(SHORT1FROMMP(e.mp2))));
            if (e.hwnd == firstClient && e.msg == WM_SETFOCUS && !SHORT1FROMMP(e.mp2))
                seen.push_back("focus lost");
        }
        return seen;
    }

    std::vector<ULONG> ownMessagesSeen() {
        std::vector<ULONG> seen;
        for (const Logged& e : MessageLog::instance().entries())
            if (e.msg == WMU_CREATENOTE || e.msg == FindDialogMessage) seen.push_back(e.msg);
        return seen;
    }

    // Pumps the message loop until the input has arrived, at most ten seconds.
    void pumpUntilInputArrived() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (userInputSeen().size() < 3 && std::chrono::steady_clock::now() < deadline)
            pump();
        settle();
    }

    // With the user's input queued, `wait` runs on this thread while another thread posts the find
    // dialog's message and a hand-over, waits until the hand-over was served and then calls
    // `release`, which is what ends the wait.
    void waitThroughInput(const std::function<void()>& wait, const std::function<void()>& release) {
        queueUserInput();
        ULONG posts = 0;
        DosResetEventSem(served, &posts);
        std::thread server([&] {
            WinPostMsg(firstClient, FindDialogMessage, 0, 0);
            WinPostMsg(firstClient, WMU_CREATENOTE, MPFROMLONG(7), 0);
            EXPECT_EQ(DosWaitEventSem(served, 10000), NO_ERROR)
                << "the hand-over was not served during the wait";
            release();
        });
        wait();
        server.join();
        EXPECT_EQ(userInputSeen(), std::vector<std::string>{}) << "input reached the window during the wait";
        EXPECT_EQ(ownMessagesSeen(), std::vector<ULONG>{WMU_CREATENOTE}) << "only the hand-over is served";

        pumpUntilInputArrived();
        EXPECT_EQ(userInputSeen(), (std::vector<std::string>{"a", "b", "focus lost"}));
        EXPECT_EQ(ownMessagesSeen(), (std::vector<ULONG>{WMU_CREATENOTE, FindDialogMessage}));
    }

    HWND first = NULLHANDLE, firstClient = NULLHANDLE;
    HWND second = NULLHANDLE, secondClient = NULLHANDLE;
};

TEST_F(WaitTest, AFilteredPeekLeavesTheInputForTheMessageLoop) {
    queueUserInput();
    QMSG m;
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(WinPeekMsg(hab, &m, NULLHANDLE, WMU_CREATENOTE, WMU_APPENDTEXT, PM_REMOVE));
    EXPECT_EQ(userInputSeen(), std::vector<std::string>{}) << "a filtered peek ran the user's input";
    pumpUntilInputArrived();
    EXPECT_EQ(userInputSeen(), (std::vector<std::string>{"a", "b", "focus lost"}));
}

TEST_F(WaitTest, TheMutexWaitServesOnlyHandOversAndLeavesTheInput) {
    HMTX mutex = NULLHANDLE;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, FALSE), NO_ERROR);
    HEV held = NULLHANDLE;
    ASSERT_EQ(DosCreateEventSem(nullptr, &held, 0, FALSE), NO_ERROR);
    HEV letGo = NULLHANDLE;
    ASSERT_EQ(DosCreateEventSem(nullptr, &letGo, 0, FALSE), NO_ERROR);
    // The mutex belongs to a thread of its own, which lets it go when told.
    std::thread owner([&] {
        DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
        DosPostEventSem(held);
        DosWaitEventSem(letGo, SEM_INDEFINITE_WAIT);
        DosReleaseMutexSem(mutex);
    });
    ASSERT_EQ(DosWaitEventSem(held, 10000), NO_ERROR);

    waitThroughInput([&] { RequestMutexServingHandOvers(mutex); }, [&] { DosPostEventSem(letGo); });
    owner.join();
    EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR) << "the wait ended owning the mutex";
    DosCloseMutexSem(mutex);
    DosCloseEventSem(held);
    DosCloseEventSem(letGo);
}

TEST_F(WaitTest, TheEventWaitServesOnlyHandOversAndLeavesTheInput) {
    HEV done = NULLHANDLE;
    ASSERT_EQ(DosCreateEventSem(nullptr, &done, 0, FALSE), NO_ERROR);
    const MSGRANGE handOvers[] = {{WMU_CREATENOTE, WMU_EMPTYNOTE}, {WMU_APPENDTEXT, WMU_APPENDTEXT}};
    waitThroughInput(
        [&] {
            QMSG m{};
            APIRET rc;
            while ((rc = WinWaitEventSemOrMsg(hab, done, handOvers, 2, &m)) == ERROR_INTERRUPT)
                WinDispatchMsg(hab, &m);
            EXPECT_EQ(rc, NO_ERROR);
        },
        [&] { DosPostEventSem(done); });
    DosCloseEventSem(done);
}

} // namespace
