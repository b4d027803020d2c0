// Where a shown frame really is on a live X display, under a window manager and without one: the
// model's positions (PM coordinates) and the X window's geometry (top-down) must agree after
// showing, hiding and moving from either side.
#include "tests/support/CalledFrom.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/win/Win.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/Shell.h"

namespace {

using namespace std::chrono_literals;

struct Place {
    LONG x = -1, y = -1, cx = -1, cy = -1;
    bool operator==(const Place&) const = default;
};

void PrintTo(const Place& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ") " << p.cx << "x" << p.cy;
}

bool windowManagerRunning() {
    return commandOutput("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
           std::string::npos;
}

class Placement : public ::testing::Test {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
        SWP desk{};
        WinQueryWindowPos(HWND_DESKTOP, &desk);
        desktopCx = desk.cx;
        desktopCy = desk.cy;
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // Frames in the taskbar (FCF_TASKLIST) and out of it become different kinds of X window,
    // which a window manager places on different paths.
    HWND frame(const std::string& title, ULONG extra = 0) {
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | extra;
        const std::string unique = title + " " + std::to_string(getpid());
        return WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, unique.c_str(), 0, 0, 0, nullptr);
    }

    // Serves the queue until pred holds; pred asks xwininfo, so it is asked every 20 ms. The
    // deadline allows for a loaded machine under a sanitizer.
    bool eventually(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 30s) {
        return PumpUntil(hab, pred, timeout, 20ms);
    }

    std::string xId(HWND f) {
        char title[128] = {};
        WinQueryWindowText(f, sizeof title, title);
        std::string id;
        eventually([&] {
            id = commandOutput(std::string("xdotool search --onlyvisible --name '^") + title +
                               "$' 2>/dev/null");
            id.erase(id.find_last_not_of('\n') + 1);
            return !id.empty() && id.find('\n') == std::string::npos;
        });
        return id;
    }

    // The X window's geometry, turned into the PM place it stands for.
    Place xPlace(const std::string& id) {
        const std::string info = commandOutput("xwininfo -id " + id);
        const LONG left = xwininfoField(info, "Absolute upper-left X:"),
                   top = xwininfoField(info, "Absolute upper-left Y:");
        const LONG cx = xwininfoField(info, "Width:"), cy = xwininfoField(info, "Height:");
        return {left, desktopCy - top - cy, cx, cy};
    }

    static Place model(HWND f) {
        SWP swp{};
        WinQueryWindowPos(f, &swp);
        return {swp.x, swp.y, swp.cx, swp.cy};
    }

    // Both the X window and the model settle on want, and neither moves away in the half second
    // after, in which the window manager would act on the window.
    void expectBothAt(HWND f, const std::string& id, const Place& want, const char* context,
                      const std::source_location where = std::source_location::current()) {
        const CalledFrom trace(where);
        EXPECT_TRUE(eventually([&] { return xPlace(id) == want && model(f) == want; }))
            << context << ": X " << ::testing::PrintToString(xPlace(id)) << ", model "
            << ::testing::PrintToString(model(f)) << ", want " << ::testing::PrintToString(want);
        EXPECT_FALSE(eventually([&] { return xPlace(id) != want || model(f) != want; }, 500ms))
            << context << ", a moment later: X " << ::testing::PrintToString(xPlace(id)) << ", model "
            << ::testing::PrintToString(model(f));
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    LONG desktopCx = 0, desktopCy = 0;
};

TEST_F(Placement, RequestedPlaceHoldsThroughShowAndHide) {
    for (const ULONG kind : {ULONG{0}, ULONG{FCF_TASKLIST}}) {
        SCOPED_TRACE(kind ? "in the taskbar" : "out of the taskbar");
        // A title of its own, so that the first frame's window, on its way out, is not taken for it.
        const HWND f = frame(kind ? "Requested listed" : "Requested", kind);
        const Place want{300, 300, 400, 200};
        WinSetWindowPos(f, NULLHANDLE, want.x, want.y, want.cx, want.cy, SWP_MOVE | SWP_SIZE);
        WinShowWindow(f, TRUE);
        const std::string id = xId(f);
        ASSERT_FALSE(id.empty()) << "the frame appears";
        expectBothAt(f, id, want, "first show");

        WinShowWindow(f, FALSE);
        EXPECT_TRUE(eventually([&] { return model(f) == want && !WinIsWindowVisible(f); }));
        WinShowWindow(f, TRUE);
        expectBothAt(f, id, want, "shown again");
        WinDestroyWindow(f);
    }
}

TEST_F(Placement, MovesAndSizesGoBothWays) {
    const HWND f = frame("Moved");
    WinSetWindowPos(f, NULLHANDLE, 100, 500, 300, 180, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    const std::string id = xId(f);
    ASSERT_FALSE(id.empty());
    expectBothAt(f, id, {100, 500, 300, 180}, "shown");

    // Moving by keyboard starts from where the toolkit believes the window is.
    WinSendMsg(f, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), 0);
    PumpMessages(hab); // the toolkit sends its keyboard grab to the X server
    commandOutput("xdotool key --delay 50 Right Return");
    expectBothAt(f, id, {108, 500, 300, 180}, "moved by keyboard");

    WinSetWindowPos(f, NULLHANDLE, 640, 120, 0, 0, SWP_MOVE);
    expectBothAt(f, id, {640, 120, 300, 180}, "moved by the program");
    WinSetWindowPos(f, NULLHANDLE, 0, 0, 360, 240, SWP_SIZE);
    expectBothAt(f, id, {640, 120, 360, 240}, "sized by the program");

    // From outside: X counts from the top of the screen.
    commandOutput("xdotool windowmove --sync " + id + " 50 60");
    expectBothAt(f, id, {50, desktopCy - 60 - 240, 360, 240}, "moved through X");
    commandOutput("xdotool windowsize --sync " + id + " 420 260");
    expectBothAt(f, id, {50, desktopCy - 60 - 260, 420, 260}, "sized through X");

    // Dragged by its title bar: the window manager moves it for the user, if there is one. The
    // queue is served while the pointer moves; how far it goes depends on when the move starts.
    const Place before = model(f);
    const std::string released =
        std::filesystem::temp_directory_path() / ("dragged-" + std::to_string(getpid()));
    std::filesystem::remove(released);
    commandOutput("(xdotool mousemove --sync 260 70 mousedown 1 sleep 0.5 mousemove --sync 310 110 sleep 0.5 "
                  "mousemove --sync 360 150 sleep 0.5 mouseup 1; touch '" +
                  released + "') >/dev/null 2>&1 &");
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(released); }, 20s)) << "the drag ends";
    std::filesystem::remove(released);
    Place dragged;
    EXPECT_TRUE(eventually([&] { return (dragged = xPlace(id)) == model(f); })) << "the model follows X";
    EXPECT_TRUE(dragged.x > before.x && dragged.y < before.y && dragged.cx == before.cx)
        << "dragged right and down: " << ::testing::PrintToString(dragged);
    expectBothAt(f, id, dragged, "dragged by the title bar");
    WinDestroyWindow(f);
}

// Nothing makes a frame smaller than its title-bar controls need: the window manager has the
// minimum as size hints, tracking by keyboard stops there, and a smaller size from X (a bare
// server takes it) goes back to the minimum below the top edge X has.
TEST_F(Placement, AFrameKeepsItsMinimumTrackingSize) {
    const HWND f = frame("Smallest", FCF_HIDEMAX);
    WinSetWindowPos(f, NULLHANDLE, 300, 300, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    const std::string id = xId(f);
    ASSERT_FALSE(id.empty());
    expectBothAt(f, id, {300, 300, 300, 200}, "shown");
    TRACKINFO info{};
    ASSERT_TRUE(WinSendMsg(f, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), MPFROMP(&info)));
    const POINTL min = info.ptlMinTrackSize;
    const std::string hint =
        "program specified minimum size: " + std::to_string(min.x) + " by " + std::to_string(min.y);
    EXPECT_TRUE(eventually([&] {
        return commandOutput("xprop -id " + id + " WM_NORMAL_HINTS").find(hint) != std::string::npos;
    })) << commandOutput("xprop -id " + id + " WM_NORMAL_HINTS");

    // The right and bottom edges go left and up, well past the minimum.
    std::string keys;
    for (int i = 0; i < 40; ++i)
        keys += "Left Up ";
    WinSendMsg(f, WM_TRACKFRAME, MPFROMSHORT(TF_RIGHT | TF_BOTTOM), 0);
    PumpMessages(hab); // the toolkit sends its keyboard grab to the X server
    commandOutput("xdotool key --delay 20 " + keys + "Return");
    expectBothAt(f, id, {300, 300 + 200 - min.y, min.x, min.y}, "sized down by keyboard");

    WinSetWindowPos(f, NULLHANDLE, 300, 300, 300, 200, SWP_MOVE | SWP_SIZE);
    expectBothAt(f, id, {300, 300, 300, 200}, "sized up by the program");
    commandOutput("xdotool windowsize " + id + " 20 20");
    expectBothAt(f, id, {300, 300 + 200 - min.y, min.x, min.y}, "sized down through X");
    WinDestroyWindow(f);
}

TEST_F(Placement, FramesWithoutAPlaceCascadeOnScreen) {
    const HWND first = frame("Cascade one"), second = frame("Cascade two", FCF_TASKLIST);
    WinShowWindow(first, TRUE);
    WinShowWindow(second, TRUE);
    const std::string one = xId(first), two = xId(second);
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    const Place a = model(first), b = model(second);
    expectBothAt(first, one, a, "first default place");
    expectBothAt(second, two, b, "second default place");
    for (const Place& p : {a, b}) {
        EXPECT_GT(p.cx, 0);
        EXPECT_GT(p.cy, 0);
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.cx <= desktopCx && p.y + p.cy <= desktopCy)
            << ::testing::PrintToString(p) << " lies on the " << desktopCx << "x" << desktopCy << " screen";
    }
    EXPECT_GT(b.x, a.x) << "the second frame steps right";
    EXPECT_LT(b.y, a.y) << "and down";
    WinDestroyWindow(first);
    WinDestroyWindow(second);
}

// Frames shown together stand on X in the model's stacking, which a bare server takes from the
// program alone (a window manager stacks what it maps itself); in and out of the taskbar, they
// are different kinds of X window.
TEST_F(Placement, FramesShownTogetherStandInTheModelsStacking) {
    if (windowManagerRunning()) GTEST_SKIP() << "the window manager stacks the windows it maps";
    // Without a window manager the keyboard follows the pointer, and an active frame is raised:
    // the pointer stays off the frames.
    commandOutput("xdotool mousemove --sync 1 1");
    const HWND bottom = frame("Stacked bottom"), top = frame("Stacked top", FCF_TASKLIST),
               middle = frame("Stacked middle");
    for (const HWND f : {bottom, top, middle})
        WinSetWindowPos(f, NULLHANDLE, 200, 200, 300, 200, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinSetWindowPos(bottom, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    ASSERT_EQ(WinQueryWindow(top, QW_NEXT), middle);
    ASSERT_EQ(WinQueryWindow(middle, QW_NEXT), bottom);
    for (const HWND f : {bottom, top, middle})
        WinShowWindow(f, TRUE);
    std::vector<std::string> ids;
    for (const HWND f : {top, middle, bottom}) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(xId(f)));
        ids.push_back(hex);
    }
    // xwininfo lists the root's children top first (the reverse of the server's own order).
    const std::string tree = commandOutput("xwininfo -root -children");
    const auto at = [&tree](const std::string& id) { return tree.find(" " + id + " "); };
    EXPECT_TRUE(at(ids[0]) < at(ids[1]) && at(ids[1]) < at(ids[2])) << tree;

    for (const HWND f : {bottom, top, middle})
        WinDestroyWindow(f);
}

// Frames shown at once beyond one round of shows are mapped in rounds, and none is
// painted before the last round is mapped: each must be painted in the end, those of the first
// round and those of the last.
TEST_F(Placement, FramesShownInSeveralRoundsAreAllPainted) {
    if (windowManagerRunning()) GTEST_SKIP() << "a window manager takes long to map a thousand windows";
    commandOutput("xdotool mousemove --sync 1 1");
    std::vector<HWND> frames;
    for (int i = 0; i < 1002; ++i) {
        frames.push_back(frame("Round " + std::to_string(i)));
        WinSetWindowPos(frames.back(), HWND_BOTTOM, 700, 300, 240, 120, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
    }
    // Top to bottom: the first two stand apart from the crowd, and so does the last, which is
    // shown in the second round.
    WinSetWindowPos(frames[0], NULLHANDLE, 20, 20, 240, 120, SWP_MOVE);
    WinSetWindowPos(frames[1], NULLHANDLE, 300, 20, 240, 120, SWP_MOVE);
    WinSetWindowPos(frames.back(), NULLHANDLE, 20, 400, 240, 120, SWP_MOVE);
    for (const HWND f : frames)
        WinShowWindow(f, TRUE);
    const std::string dir = ::testing::TempDir();
    const auto painted = [&](const std::string& id, const std::string& name) {
        const std::string file = dir + "/round-" + name + ".png";
        return std::system(("import -window " + id + " '" + file + "' 2>/dev/null").c_str()) == 0 &&
               pictureColours(file) > 2;
    };
    const std::string top = xId(frames[0]), second = xId(frames[1]), last = xId(frames.back());
    ASSERT_FALSE(top.empty() || second.empty() || last.empty());
    EXPECT_TRUE(eventually(
        [&] { return painted(top, "top") && painted(second, "second") && painted(last, "last"); }));
    for (const HWND f : frames)
        WinDestroyWindow(f);
}

// The same cases on a private display without a window manager, where X takes every request as
// it is and no window is reparented: the test program runs itself there.
TEST(PlacementWithoutWindowManager, AgreesToo) {
    if (std::getenv("MEMOLEAF_PLACEMENT_INNER")) {
        EXPECT_FALSE(windowManagerRunning()) << "the inner run has a bare X server";
        return;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string wrapper = std::string(std::getenv("MEMOLEAF_SOURCE_DIR")) + "/tests/support/with-xvfb";
    const int status = std::system(("MEMOLEAF_NO_WM=1 MEMOLEAF_PLACEMENT_INNER=1 '" + wrapper + "' '" + self +
                                    "' --gtest_filter='Placement*'")
                                       .c_str());
    EXPECT_EQ(status, 0) << "the placement cases without a window manager";
}

} // namespace
