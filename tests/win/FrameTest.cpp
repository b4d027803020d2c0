// Standard frames: frame controls, layout after detaching and attaching them, messages passed to
// the client, the buttons, accelerators, derived input messages and the switch list.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "MessageLog.h"
#include "platform/win/Frame.h"
#include "platform/win/Input.h"
#include "platform/win/SwitchList.h"
#include "platform/win/Win.h"

namespace {

// FCF_TASKLIST is left out on purpose of the counts below: the switch list tests expect the
// fixture's frame not to appear there.
constexpr ULONG kNoteFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_HIDEMAX | FCF_ACCELTABLE;

// Gives each test an invisible frame at 100, 100 of 300 by 200 pels. Many expected values below
// are worked out from these numbers.
class FrameTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        ULONG flags = kNoteFlags;
        // The client is of the class "Recorded", so what reaches it can be compared through
        // MessageLog.
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Recorded", "Note 1", 0, 0, 11000, &client);
        ASSERT_NE(frame, NULLHANDLE);
        WinSetWindowPos(frame, NULLHANDLE, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE);
    }
    // The structure starts out zeroed, so a query that fails reads as a window without place or
    // size.
    SWP pos(HWND h) {
        SWP swp{};
        WinQueryWindowPos(h, &swp);
        return swp;
    }
    HWND frame = NULLHANDLE, client = NULLHANDLE;
};

TEST_F(FrameTest, CreatedInvisibleWithItsControlsAndTheClientInside) {
    EXPECT_FALSE(WinIsWindowVisible(frame));
    for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_CLIENT})
        EXPECT_NE(WinWindowFromID(frame, id), NULLHANDLE) << std::hex << id;
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    char title[32];
    WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof title, title);
    EXPECT_STREQ(title, "Note 1");

    POINTL border{};
    // The frame writes its border sizes through the pointer, so the values are there when the send
    // returns.
    ASSERT_TRUE(WinSendMsg(frame, WM_QUERYBORDERSIZE, MPFROMP(&border), 0));
    EXPECT_EQ(border.x, FRAME_SIZEBORDER);
    const SWP c = pos(client);
    // The origin is the lower-left corner. The title row lies at the top and therefore shortens
    // the client's height without moving its y.
    EXPECT_EQ(c.x, border.x);
    EXPECT_EQ(c.y, border.y);
    EXPECT_EQ(c.cx, 300 - 2 * border.x);
    EXPECT_EQ(c.cy, 200 - 2 * border.y - TITLEBAR_HEIGHT);

    WinSetWindowText(frame, "Renamed");
    WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof title, title);
    EXPECT_STREQ(title, "Renamed") << "the title bar shows the frame's text";
}

// A flashing frame is drawn the other way round at every tick of its timer, until it is stopped.
TEST_F(FrameTest, AFlashingFrameAlternatesAtItsTimerUntilStopped) {
    EXPECT_FALSE(WinFlashPhase(frame));
    ASSERT_TRUE(WinFlashWindow(frame, TRUE));
    std::vector<bool> phases;
    // Each phase is read before the tick is sent, so the first entry is the state right after
    // flashing began. The ticks are sent by hand, which spares the test any waiting for the timer.
    for (int i = 0; i < 3; ++i) {
        phases.push_back(WinFlashPhase(frame) != FALSE);
        WinSendMsg(frame, WM_TIMER, MPFROMSHORT(TID_FLASHWINDOW), 0);
    }
    EXPECT_EQ(phases, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(WinQueryFlashWindow(frame));
    EXPECT_TRUE(WinFlashWindow(frame, TRUE)) << "flashing again changes nothing";
    // The third tick left the phase at false. Had the second call started the flashing afresh, it
    // would be true here.
    EXPECT_FALSE(WinFlashPhase(frame));
    WinFlashWindow(frame, FALSE);
    WinSendMsg(frame, WM_TIMER, MPFROMSHORT(TID_FLASHWINDOW), 0);
    EXPECT_FALSE(WinFlashPhase(frame)) << "a stray tick after the stop";
    EXPECT_FALSE(WinQueryFlashWindow(frame));
    // The frame is destroyed while it flashes, so its flash state must not outlive the window.
    WinFlashWindow(frame, TRUE);
    WinDestroyWindow(frame);
    EXPECT_FALSE(WinFlashPhase(frame)) << "gone with the frame";
    EXPECT_FALSE(WinFlashWindow(frame, TRUE));
}

TEST_F(FrameTest, UpdateFrameLaysOutAfterDetachingAndAttachingControls) {
    const HWND bar = WinWindowFromID(frame, FID_TITLEBAR), minmax = WinWindowFromID(frame, FID_MINMAX),
               sys = WinWindowFromID(frame, FID_SYSMENU);
    const SWP withBar = pos(client);
    // Moving a control under HWND_OBJECT takes it out of the frame without destroying it, so the
    // same handles can be put back further down.
    for (HWND h : {bar, minmax, sys})
        ASSERT_TRUE(WinSetParent(h, HWND_OBJECT, FALSE));
    EXPECT_EQ(WinWindowFromID(frame, FID_TITLEBAR), NULLHANDLE);
    EXPECT_FALSE(WinIsWindowVisible(bar)) << "a detached control is invisible";

    // Narrowed to WM_SIZE and emptied, so that the count below holds just what the update causes.
    MessageLog::instance().only({WM_SIZE});
    MessageLog::instance().clear();
    WinSendMsg(frame, WM_UPDATEFRAME, FCF_TITLEBAR | FCF_SYSMENU | FCF_HIDEMAX, 0);
    const SWP bare = pos(client);
    EXPECT_EQ(bare.cy, withBar.cy + TITLEBAR_HEIGHT) << "the client takes the title row";
    EXPECT_EQ(bare.cx, withBar.cx);
    // Nothing was pumped in between, so an entry in the log means the client was told during the
    // send itself.
    ASSERT_EQ(MessageLog::instance().entries().size(), 1u) << "WM_SIZE arrived before the send returned";
    EXPECT_EQ(MessageLog::instance().entries()[0].hwnd, client);

    // Only SWP_SIZE is given, so the zeros for x and y are ignored.
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 400, 250, SWP_SIZE);
    EXPECT_EQ(pos(client).cx, 400 - 2 * FRAME_SIZEBORDER) << "sizing keeps laying out without a title bar";

    for (HWND h : {bar, minmax, sys})
        ASSERT_TRUE(WinSetParent(h, frame, FALSE));
    WinSendMsg(frame, WM_UPDATEFRAME, FCF_TITLEBAR | FCF_SYSMENU | FCF_HIDEMAX, 0);
    // Counted from 250, the height the frame was given while its controls were away.
    EXPECT_EQ(pos(client).cy, 250 - 2 * FRAME_SIZEBORDER - TITLEBAR_HEIGHT);
    EXPECT_EQ(WinWindowFromID(frame, FID_TITLEBAR), bar);
    const SWP b = pos(bar);
    // The control's upper edge, y + cy, meets the lower side of the frame's top border.
    EXPECT_EQ(b.y + b.cy, 250 - FRAME_SIZEBORDER) << "the title row sits at the top";
}

TEST_F(FrameTest, PassesWhatItDoesNotHandleToTheClient) {
    // The log keeps only these messages, so others that the queue delivers don't disturb the
    // comparison.
    MessageLog::instance().only({WM_COMMAND, WM_CONTEXTMENU, WM_CLOSE, WM_MENUEND, WM_USER + 5});
    const ULONG msgs[] = {WM_COMMAND, WM_CONTEXTMENU, WM_MENUEND, WM_USER + 5, WM_CLOSE};
    for (ULONG m : msgs)
        WinPostMsg(frame, m, 7, 8);
    pump();
    // The client must get the messages in the order they were posted, with 7 and 8 unchanged.
    std::vector<Logged> expected;
    for (ULONG m : msgs)
        expected.push_back({client, m, 7, 8});
    expectSequence(expected, "frame to client");
}

TEST_F(FrameTest, HideAndMaximiseButtonsAndSystemCommands) {
    WinShowWindow(frame, TRUE);
    const HWND minmax = WinWindowFromID(frame, FID_MINMAX);
    const SWP mm = pos(minmax);
    // A press and a release at the same point, then a pump so that any command the button posts
    // has run before the result is checked. The control holds two buttons side by side: x = 2 hits
    // the left one, which hides, and cx - 2 the right one, which maximises or restores.
    const auto click = [&](LONG x) {
        WinInputButton(minmax, 1, TRUE, {x, mm.cy / 2}, 0, nullptr);
        WinInputButton(minmax, 1, FALSE, {x, mm.cy / 2}, 0, nullptr);
        pump();
    };
    click(mm.cx - 2);
    const SWP desk = pos(HWND_DESKTOP);
    EXPECT_EQ(pos(frame).cx, desk.cx);
    EXPECT_EQ(pos(client).cx, desk.cx - 2 * FRAME_SIZEBORDER) << "the client follows the maximised frame";
    click(mm.cx - 2);
    EXPECT_EQ(pos(frame).cx, 300) << "the same button restores";
    click(2);
    EXPECT_FALSE(WinIsWindowVisible(frame)) << "the hide button hides";

    // The click before this hid the frame.
    WinShowWindow(frame, TRUE);
    WinSendMsg(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(pos(frame).fl & SWP_MAXIMIZE);
    WinSendMsg(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    // Restoring brings back the place from SetUp, not only the size.
    EXPECT_EQ(pos(frame).x, 100);
    MessageLog::instance().only({WM_CLOSE});
    WinSendMsg(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The close may travel through the queue, so the queue is served before the log is compared.
    pump();
    expectSequence({{client, WM_CLOSE, 0, 0}}, "SC_CLOSE ends in WM_CLOSE at the client");
}

TEST_F(FrameTest, AcceleratorsBecomeCommandsThatTheFocusWindowNeverSees) {
    // The last number in each entry is the command that the key turns into. The cases below expect
    // 1, 2 and 3 at the client.
    const ACCEL table[] = {
        {AF_VIRTUALKEY, VK_F2, 1}, {AF_CHAR | AF_CONTROL, 'n', 2}, {AF_VIRTUALKEY | AF_ALT, VK_F4, 3}};
    const HACCEL haccel = WinCreateAccelTable(hab, table, 3);
    ASSERT_TRUE(WinSetAccelTable(hab, haccel, frame));
    const HWND edit = recorded(frame, 100, client);
    WinSetFocus(HWND_DESKTOP, edit);
    MessageLog::instance().only({WM_CHAR, WM_COMMAND});
    // The cases that expect 0 share a key with an entry but lack its Alt or Ctrl, so modifiers
    // have to match as well.
    struct Case {
        const char* name;
        USHORT flags, chr, vk;
        ULONG command; // 0: the key reaches the edit window
    } cases[] = {
        {"F2", KC_VIRTUALKEY, 0, VK_F2, 1},
        {"Ctrl+N, either case", KC_CHAR | KC_CTRL | KC_SHIFT, 'N', 0, 2},
        {"Alt+F4 is the program's", KC_VIRTUALKEY | KC_ALT, 0, VK_F4, 3},
        {"F4 without Alt", KC_VIRTUALKEY, 0, VK_F4, 0},
        {"plain n", KC_CHAR, 'n', 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog::instance().clear();
        // Packed as WM_CHAR carries it: the flags in the low word of mp1, the character in the low
        // word of mp2 and the virtual key in its high word.
        const MPARAM mp1 = MPFROM2SHORT(c.flags, 0), mp2 = MPFROM2SHORT(c.chr, c.vk);
        WinInputKey(edit, mp1, mp2, nullptr);
        pump();
        // The log takes both WM_CHAR and WM_COMMAND, so a single expected entry also proves that
        // the other message did not occur.
        if (c.command)
            expectSequence({{client, WM_COMMAND, c.command, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE)}},
                           c.name);
        else
            expectSequence({{edit, WM_CHAR, mp1, mp2}}, c.name);
    }
    // A WM_CHAR taken from the queue is translated the same way.
    MessageLog::instance().clear();
    // Posted this time instead of going through WinInputKey, so the translation has to happen when
    // the message is taken from the queue.
    WinPostMsg(edit, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 0), MPFROM2SHORT(0, VK_F2));
    pump();
    expectSequence({{client, WM_COMMAND, 1, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE)}}, "queued key");
}

// Takes the place of the window's own procedure, so it has to write the log itself. It claims the
// press of button 2, and the test shows that the derived messages come all the same.
MRESULT swallowButton2(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MessageLog::instance().add(h, msg, mp1, mp2);
    return msg == WM_BUTTON2DOWN ? TRUE : WinDefWindowProc(h, msg, mp1, mp2);
}

TEST_F(FrameTest, ContextMenuFollowsAClickAndMotionStartADrag) {
    const HWND edit = recorded(frame, 100, client);
    WinSubclassWindow(edit, swallowButton2);
    MessageLog::instance().only({WM_CONTEXTMENU, WM_BUTTON2MOTIONSTART});
    WinInputButton(edit, 2, TRUE, {10, 10}, 0, nullptr);
    WinInputButton(edit, 2, FALSE, {10, 10}, 0, nullptr);
    // The edit window's default passes WM_CONTEXTMENU to its owner, the client.
    expectSequence({{edit, WM_CONTEXTMENU, MPFROM2SHORT(10, 10), MPFROM2SHORT(0, FALSE)},
                    {client, WM_CONTEXTMENU, MPFROM2SHORT(10, 10), MPFROM2SHORT(0, FALSE)}},
                   "click");
    // The second half starts with an empty log, so the click above can't be taken for part of the
    // drag.
    MessageLog::instance().clear();
    WinInputButton(edit, 2, TRUE, {10, 10}, 0, nullptr);
    // Two pels across and one up stay within the threshold, so this motion must not start a drag.
    WinInputMotion(edit, {12, 11}, 0, nullptr);
    // One pel past the threshold. The drag message carries this point, not the one where the
    // button went down.
    WinInputMotion(edit, {10 + DRAG_THRESHOLD + 1, 10}, 0, nullptr);
    // After a drag the release is no click. The single expected entry shows that no WM_CONTEXTMENU
    // follows.
    WinInputButton(edit, 2, FALSE, {30, 10}, 0, nullptr);
    expectSequence(
        {{edit, WM_BUTTON2MOTIONSTART, MPFROM2SHORT(10 + DRAG_THRESHOLD + 1, 10), MPFROM2SHORT(0, 0)}},
        "drag");
}

TEST_F(FrameTest, SwitchListHoldsTaskListFramesWithTheirTitles) {
    ULONG flags = FCF_TASKLIST | FCF_ICON;
    HWND launcherClient;
    const HWND launcher =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Recorded", "New Note", 0, 0, 0, &launcherClient);
    // Queries the list anew at each use, so every check sees the state after the step before it.
    const auto entries = [] { return WinQuerySwitchEntries(); };
    ASSERT_EQ(entries().size(), 1u) << "frames without FCF_TASKLIST stay out";
    EXPECT_EQ(entries()[0].frame, launcher);
    EXPECT_EQ(entries()[0].title, "New Note");
    WinSetWindowText(launcher, "Renamed");
    EXPECT_EQ(entries()[0].title, "Renamed");
    WinSetFocus(HWND_DESKTOP, launcher);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), launcherClient) << "an invisible launcher frame takes the focus";
    WinDestroyWindow(launcher);
    EXPECT_TRUE(entries().empty());
}

// Entries stand in the order their frames were made, also as others come and go.
TEST_F(FrameTest, SwitchListKeepsItsOrderAsEntriesComeAndGo) {
    // The flags are a local variable because WinCreateStdWindow takes them by pointer.
    const auto make = [](const char* title) {
        ULONG flags = FCF_TASKLIST;
        return WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Recorded", title, 0, 0, 0, nullptr);
    };
    const auto titles = [] {
        std::vector<std::string> out;
        for (const SwitchEntry& e : WinQuerySwitchEntries())
            out.push_back(e.title);
        return out;
    };
    // Declarators in one declaration are evaluated from left to right, so the frames are made in
    // the order A, B, C.
    const HWND a = make("A"), b = make("B"), c = make("C");
    WinDestroyWindow(b);
    WinSetWindowText(c, "C2");
    const HWND d = make("D");
    // Renaming C must not move it, and D goes to the end instead of into the gap that B left.
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "C2", "D"}));
    WinDestroyWindow(a);
    WinSetWindowText(d, "D2");
    EXPECT_EQ(titles(), (std::vector<std::string>{"C2", "D2"}));
    WinDestroyWindow(c);
    WinDestroyWindow(d);
    EXPECT_TRUE(titles().empty());
}

// Asks the frame for its tracking limits by a send, so the local structure is filled in before the
// function goes on. EXPECT rather than ASSERT, since googletest's ASSERT macros need a function
// that returns void.
TRACKINFO trackInfo(HWND frame) {
    TRACKINFO info{};
    EXPECT_TRUE(WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), MPFROMP(&info)));
    return info;
}

// The row of title-bar controls fits: each keeps its width, none overlaps the next or the border.
void expectTitleRowFits(HWND frame) {
    const auto at = [frame](ULONG id) {
        SWP swp{};
        WinQueryWindowPos(WinWindowFromID(frame, id), &swp);
        return swp;
    };
    SWP f{};
    WinQueryWindowPos(frame, &f);
    // Read from left to right: system menu, title bar, then the hide and maximise pair. The outer
    // two must sit right against the borders and keep their full width, so only the title bar in
    // the middle may give way.
    const SWP sys = at(FID_SYSMENU), title = at(FID_TITLEBAR), minmax = at(FID_MINMAX);
    EXPECT_EQ(sys.x, FRAME_SIZEBORDER);
    EXPECT_EQ(sys.cx, TITLEBAR_HEIGHT);
    EXPECT_LE(sys.x + sys.cx, title.x);
    EXPECT_GE(title.cx, 2 * TITLEBAR_HEIGHT) << "room for some title text";
    EXPECT_LE(title.x + title.cx, minmax.x);
    EXPECT_EQ(minmax.cx, 2 * TITLEBAR_HEIGHT);
    EXPECT_EQ(minmax.x + minmax.cx, f.cx - FRAME_SIZEBORDER);
}

TEST_F(FrameTest, ProgramSizingKeepsTheTitleBarControlsInTheMinimumTrackingSize) {
    const TRACKINFO info = trackInfo(frame);
    const POINTL min = info.ptlMinTrackSize;
    EXPECT_EQ(info.cxBorder, FRAME_SIZEBORDER);
    // The tracking rectangle is the frame's present place: from 100 to 100 + 300.
    EXPECT_EQ(info.rclTrack.xLeft, 100);
    EXPECT_EQ(info.rclTrack.xRight, 400);
    EXPECT_GE(min.y, 2 * FRAME_SIZEBORDER + TITLEBAR_HEIGHT);
    // A size the program sets on the frame, and the place and size it must end up with.
    struct Case {
        const char* name;
        LONG x, y, cx, cy;
        ULONG flags;
        std::vector<LONG> want; // x, y, cx, cy the frame ends at
    } cases[] = {
        // An empty note's best size: its borders, the title bar and an 8-pel text area.
        {"too narrow and too low",
         100,
         100,
         2 * FRAME_SIZEBORDER,
         2 * FRAME_SIZEBORDER + TITLEBAR_HEIGHT + 8,
         SWP_MOVE | SWP_SIZE,
         {100, 100, min.x, std::max(min.y, 2 * FRAME_SIZEBORDER + TITLEBAR_HEIGHT + 8)}},
        {"size alone keeps the lower-left corner", 0, 0, 10, 300, SWP_SIZE, {100, 100, min.x, 300}},
        {"larger sizes as asked", 50, 60, 500, 400, SWP_MOVE | SWP_SIZE, {50, 60, 500, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same rectangle. The row that gives a size alone relies on it,
        // since it expects the corner to stay at 100, 100.
        WinSetWindowPos(frame, NULLHANDLE, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE);
        WinSetWindowPos(frame, NULLHANDLE, c.x, c.y, c.cx, c.cy, c.flags);
        const SWP now = pos(frame);
        EXPECT_EQ((std::vector<LONG>{now.x, now.y, now.cx, now.cy}), c.want);
        // Checked after each case, so the controls must fit at the smallest size as well as at
        // larger ones.
        expectTitleRowFits(frame);
    }
    // The flag bypasses the minimum, so the frame may become narrower than its controls need.
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 20, 20, SWP_SIZE | SWP_NOADJUST);
    EXPECT_EQ(pos(frame).cx, 20) << "SWP_NOADJUST takes the size as it is";
}

TEST_F(FrameTest, MinimumFollowsTheControlsAndReturningControlsGetTheirRoomBack) {
    // Kept for later: the frame must grow back to just this width when its controls return.
    const LONG withControls = trackInfo(frame).ptlMinTrackSize.x;
    const HWND controls[] = {WinWindowFromID(frame, FID_TITLEBAR), WinWindowFromID(frame, FID_MINMAX),
                             WinWindowFromID(frame, FID_SYSMENU)};
    for (HWND h : controls)
        WinSetParent(h, HWND_OBJECT, FALSE);
    // The layout and limits are asked for after this message, which tells the frame that its set
    // of controls has changed.
    WinSendMsg(frame, WM_UPDATEFRAME, FCF_TITLEBAR | FCF_SYSMENU | FCF_HIDEMAX, 0);
    const POINTL bare = trackInfo(frame).ptlMinTrackSize;
    EXPECT_LT(bare.x, withControls) << "a frame without a title bar may be narrower";
    EXPECT_GE(bare.x, TITLEBAR_HEIGHT) << "but stays large enough to grab";
    // Far too small on purpose, so the frame ends at the bare minimum, which is narrower than the
    // controls need.
    WinSetWindowPos(frame, NULLHANDLE, 100, 100, 1, 1, SWP_MOVE | SWP_SIZE);
    const SWP small = pos(frame);
    EXPECT_EQ((std::vector<LONG>{small.cx, small.cy}), (std::vector<LONG>{bare.x, bare.y}));

    for (HWND h : controls)
        WinSetParent(h, frame, FALSE);
    // With its controls back the frame is below its minimum again, and handling this message has
    // to widen it.
    WinSendMsg(frame, WM_UPDATEFRAME, FCF_TITLEBAR | FCF_SYSMENU | FCF_HIDEMAX, 0);
    const SWP back = pos(frame);
    EXPECT_EQ(back.cx, withControls);
    EXPECT_EQ(back.x, small.x);
    // With y counting upwards, y must drop by as much as the height grows if the upper edge is to
    // stay where it is.
    EXPECT_EQ(back.y + back.cy, small.y + small.cy) << "it grows down from where its top edge was";
    expectTitleRowFits(frame);
    EXPECT_EQ(pos(client).cx, back.cx - 2 * FRAME_SIZEBORDER) << "and lays out its client again";
}

// The procedure that largerMinimum replaced. It is kept in a global because a window procedure is
// a plain function and can't capture anything.
PFNWP frameDefault = nullptr;
MRESULT largerMinimum(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The default runs first and fills in the whole structure. Written before this call, the
    // larger minimum would be overwritten.
    const MRESULT r = frameDefault(h, msg, mp1, mp2);
    if (msg == WM_QUERYTRACKINFO) static_cast<TRACKINFO*>(PVOIDFROMMP(mp2))->ptlMinTrackSize = {250, 150};
    return r;
}

TEST_F(FrameTest, AFrameSubclassSetsItsOwnTrackingSizes) {
    frameDefault = WinSubclassWindow(frame, largerMinimum);
    // Below 250 by 150 in both directions, so the frame has to ask the subclassed procedure and
    // not use limits of its own.
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 100, 100, SWP_SIZE);
    EXPECT_EQ(pos(frame).cx, 250);
    EXPECT_EQ(pos(frame).cy, 150);
}

// Every pel of a frame costs memory: whoever asks, the window's own thread (a stored size at
// load, a program) or another one (a request), a frame stops at twice the desktop, also when it
// comes back from being maximised.
TEST_F(FrameTest, NoFrameGrowsBeyondTwiceTheDesktop) {
    const SWP desk = pos(HWND_DESKTOP);
    const std::vector<LONG> bound{2 * desk.cx, 2 * desk.cy};
    const POINTL max = trackInfo(frame).ptlMaxTrackSize;
    EXPECT_EQ((std::vector<LONG>{max.x, max.y}), bound) << "what the user may track to";
    // Sets the size either here or from a second thread with its own queue. The second route is
    // joined without serving messages, so it only works if the size request doesn't wait for the
    // window thread.
    const auto sizeFrom = [&](bool otherThread, LONG cx, LONG cy) {
        const auto size = [&] { WinSetWindowPos(frame, NULLHANDLE, 0, 0, cx, cy, SWP_SIZE); };
        if (!otherThread) return size();
        std::thread worker([&] {
            const HAB wab = WinInitialize(0);
            const HMQ wmq = WinCreateMsgQueue(wab, 0);
            size();
            WinDestroyMsgQueue(wmq);
            WinTerminate(wab);
        });
        worker.join();
    };
    // The limit applies to each side by itself: in "one side" the width of 500 is kept and only
    // the height is cut back.
    struct Case {
        const char* name;
        bool otherThread;
        LONG cx, cy;
        std::vector<LONG> want;
    } cases[] = {
        {"as far as mouse messages reach", false, 32767, 32767, bound},
        {"a request", true, 32767, 32767, bound},
        {"one side", true, 500, 65535, {500, bound[1]}},
        {"the bound itself", false, bound[0], bound[1], bound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to a small size first, so that a case can't pass on the size left by the one
        // before.
        WinSetWindowPos(frame, NULLHANDLE, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE);
        sizeFrom(c.otherThread, c.cx, c.cy);
        // Needed for the requests from the other thread, because the frame lays out its client
        // only once its own thread handles messages.
        pump();
        const SWP now = pos(frame);
        EXPECT_EQ((std::vector<LONG>{now.cx, now.cy}), c.want);
        EXPECT_EQ(pos(client).cx, now.cx - 2 * FRAME_SIZEBORDER) << "the client follows";
    }
    // The last case left the frame at the bound, so that is the size which restoring has to bring
    // back.
    WinSendMsg(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(pos(frame).cx, desk.cx);
    WinSendMsg(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ((std::vector<LONG>{pos(frame).cx, pos(frame).cy}), bound);
}

} // namespace
