// Typing on a live X display into an edit control that has no editor yet: the click that starts
// editing and the keys right behind it come from xdotool, as fast as it sends them; none is lost.
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <QPlainTextEdit>

#include "platform/qt/ControlViews.h"
#include "platform/win/Win.h"
#include "tests/support/Shell.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class LiveTyping : public ::testing::Test {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
        ASSERT_TRUE(WinRegisterClass(hab, "LiveClient", WinDefWindowProc, 0, 0));
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // A frame with an edit control over its client area; returns the edit control.
    HWND note(const std::string& title, LONG x, LONG y, HWND* frameOut) {
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_TASKLIST;
        HWND client = NULLHANDLE;
        const HWND frame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "LiveClient", title.c_str(), 0, 0, 0, &client);
        WinSetWindowPos(frame, NULLHANDLE, x, y, 320, 180, SWP_MOVE | SWP_SIZE);
        SWP c{};
        WinQueryWindowPos(client, &c);
        const HWND edit = WinCreateWindow(frame, WC_MLE, "", WS_VISIBLE, c.x, c.y, c.cx, c.cy, client,
                                          HWND_TOP, 100, nullptr, nullptr);
        WinShowWindow(frame, TRUE);
        *frameOut = frame;
        return edit;
    }

    // Serves the queue until pred holds, for at most timeout.
    bool eventually(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 30s) {
        const auto end = Clock::now() + timeout;
        QMSG m;
        while (!pred()) {
            if (Clock::now() > end) return false;
            while (WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE))
                WinDispatchMsg(hab, &m);
            usleep(5000);
        }
        return true;
    }

    static std::string text(HWND h) {
        std::string buffer(4096, '\0');
        WinSendMsg(h, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(4096));
        IPT pos = 0, left = LONGFROMMR(WinSendMsg(h, MLM_QUERYTEXTLENGTH, 0, 0));
        LONG n = LONGFROMMR(WinSendMsg(h, MLM_EXPORT, MPFROMP(&pos), MPFROMP(&left)));
        return buffer.substr(0, static_cast<size_t>(n));
    }

    std::string xId(const std::string& title) {
        std::string id;
        eventually([&] {
            id = commandOutput("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
            id.erase(id.find_last_not_of('\n') + 1);
            return !id.empty() && id.find('\n') == std::string::npos;
        });
        return id;
    }

    static std::string activeWindow() {
        std::string id = commandOutput("xdotool getactivewindow 2>/dev/null");
        id.erase(id.find_last_not_of('\n') + 1);
        return id;
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

TEST_F(LiveTyping, ClickAndKeysIntoANoteWithoutEditorAllArrive) {
    const std::string pid = std::to_string(getpid());
    HWND focused = NULLHANDLE, other = NULLHANDLE;
    const HWND first = note("Focused " + pid, 40, 500, &focused);
    const HWND second = note("Light " + pid, 500, 500, &other);
    ASSERT_FALSE(xId("Focused " + pid).empty()) << "the first note appears";
    const std::string id = xId("Light " + pid);
    ASSERT_FALSE(id.empty()) << "the second note appears";
    // The window manager activates each note as it maps it, the second maybe after the focus was
    // set: the first is focused again until its editor holds the keyboard.
    ASSERT_TRUE(eventually([&] {
        QPlainTextEdit* editor = pmqt::mleEditor(first);
        if (editor && editor->hasFocus()) return true;
        WinSetFocus(HWND_DESKTOP, first);
        return eventually([&] { return pmqt::mleEditor(first) && pmqt::mleEditor(first)->hasFocus(); }, 5s);
    })) << windowsOnScreen();
    // The second note lost the focus: such a note gives its editor back after a while, here at once.
    pmqt::giveBackMleEditor(second);
    ASSERT_EQ(pmqt::mleEditor(second), nullptr);

    const std::string typed = "Every key of this line counts, typed at once";
    // While this process serves nothing, the click and then every key wait in the queue together
    // and are handled in one go, the keys right behind the click that builds the editor. The keys
    // follow once the window manager has moved the X focus on the click, as a user's would.
    commandOutput("xdotool mousemove --window " + id + " 160 120 click 1");
    ASSERT_TRUE(EventuallyOnScreen([&] { return activeWindow() == id; })) << windowsOnScreen();
    commandOutput("xdotool type --delay 1 '" + typed + "'");
    EXPECT_TRUE(eventually([&] { return text(second) == typed; })) << "got \"" << text(second) << "\"";
    EXPECT_EQ(text(first), "");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), second);
    WinDestroyWindow(other);
    WinDestroyWindow(focused);
}

} // namespace
