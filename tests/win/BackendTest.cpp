// The seam to the toolkit: the installed backend gets every call the core makes to the toolkit,
// and installing one wrongly ends the program at once instead of leaving it half on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/res/Templates.h"
#include "platform/win/Backend.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Menus.h"
#include "platform/win/TestHooks.h"
#include "platform/win/Win.h"

namespace {

// Plays the toolkit: records what the core asks of it by name and window.
class RecordingBackend final : public Backend {
public:
    // Calls that concern no particular window leave hwnd at NULLHANDLE.
    struct Call {
        std::string what;
        HWND hwnd = NULLHANDLE;
        bool operator==(const Call&) const = default;
    };
    // SetUp empties this before it creates the frame, so whatever that creation records is already
    // here when a test body starts.
    std::vector<Call> calls;
    bool popupsShow = true; // showPopupMenu's answer
    // Where the last showPopupMenu was asked to open, in desktop coordinates.
    POINTL popupAt{};
    RECTL free{0, 0, 1600, 1200}; // the work area

    // Looks for an exact name and window anywhere in the record. It tells neither how often nor in
    // what order calls came, so a test that needs those must read calls itself.
    bool called(const std::string& what, HWND hwnd) const {
        for (const Call& c : calls)
            if (c.what == what && c.hwnd == hwnd) return true;
        return false;
    }

    void attach() override { calls.push_back({"attach"}); }
    void detach() override { calls.push_back({"detach"}); }
    void wake() override {}
    void processEvents(bool) override {} // the tests only peek: nothing ever waits here
    void sync(HWND top) override { calls.push_back({"sync", top}); }
    void refresh(HWND hwnd) override { calls.push_back({"refresh", hwnd}); }
    void destroyed(HWND hwnd) override { calls.push_back({"destroyed", hwnd}); }
    bool trackFrame(HWND frame, USHORT) override {
        calls.push_back({"trackFrame", frame});
        return true;
    }
    void focusChanged(HWND hwnd) override { calls.push_back({"focusChanged", hwnd}); }
    // Width and height are fixed, while the work area can be changed by a test. That lets
    // DefaultPlacesKeepToTheWorkArea tell the two apart.
    LONG desktopWidth() override { return 1600; }
    LONG desktopHeight() override { return 1200; }
    RECTL workArea() override { return free; }
    POINTL pointerPos() override { return {0, 0}; }
    // The dialog test derives its expected pel sizes from these two numbers, so they change
    // together.
    PelSize systemCharSize() override { return {10, 24}; }
    // The list box test places its click by this height of 30.
    LONG listItemHeight(HWND box) override {
        calls.push_back({"listItemHeight", box});
        return 30;
    }
    // The call is recorded before the answer is given, so a refused menu shows up in the record
    // too.
    bool showPopupMenu(HWND menu, POINTL desktop, LONG, ULONG) override {
        calls.push_back({"showPopupMenu", menu});
        popupAt = desktop;
        return popupsShow;
    }
    bool chooseInPopupMenu(HWND menu, USHORT) override {
        calls.push_back({"chooseInPopupMenu", menu});
        return false; // the core then chooses in the model itself
    }
    void destroyPopupMenu(HWND menu) override { calls.push_back({"destroyPopupMenu", menu}); }
    // The text becomes part of the recorded name, so called() checks text and window in one
    // comparison.
    bool typeText(HWND hwnd, std::string_view text) override {
        calls.push_back({"typeText " + std::string(text), hwnd});
        return true;
    }
    bool pasteText(HWND hwnd, std::string_view text) override {
        calls.push_back({"pasteText " + std::string(text), hwnd});
        return true;
    }
};

// A function-local static lives until the program ends, so the installed backend outlasts the
// suite that installed it.
RecordingBackend& recorder() {
    static RecordingBackend backend;
    return backend;
}

// One installation and one toolkit queue for the suite, as a program has.
class BackendTest : public ::testing::Test {
protected:
    // The backend has to go in before the queue: installing it afterwards ends the program, as
    // InstallAfterAQueueEndsTheProgram shows. Done once for the suite, because a second install is
    // fatal as well.
    static void SetUpTestSuite() {
        WinInstallBackend(recorder());
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
    }
    static void TearDownTestSuite() {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    // The recorder's answers are reset before the frame is created, so that a work area or a
    // refusal left by an earlier test can't affect the new frame.
    void SetUp() override {
        recorder().calls.clear();
        recorder().popupsShow = true;
        recorder().free = RECTL{0, 0, 1600, 1200};
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Seam", 0, 0, 1, nullptr);
        // A fixed place, independent of the default one that the work area influences.
        WinSetWindowPos(frame, NULLHANDLE, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE);
    }
    void TearDown() override { WinDestroyWindow(frame); }
    // Peeks instead of waiting, so it returns as soon as the queue is empty.
    static void pump() {
        QMSG msg;
        while (WinPeekMsg(hab, &msg, NULLHANDLE, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &msg);
    }
    // The item's id, 7, is what the popup test later chooses by.
    HWND menuWithOneItem() {
        MenuTemplate t;
        t.items = {{"~Open", 7, MIS_TEXT, 0, {}}};
        return WinCreateMenu(frame, t);
    }

    // Static because googletest makes a new fixture object for each test, while these two handles
    // serve the whole suite.
    static inline HAB hab = NULLHANDLE;
    static inline HMQ hmq = NULLHANDLE;
    HWND frame = NULLHANDLE;
};

TEST_F(BackendTest, ViewsFollowTheModelThroughTheBackend) {
    EXPECT_EQ(WinQueryBackend(), &recorder());
    WinShowWindow(frame, TRUE);
    WinSetFocus(HWND_DESKTOP, frame);
    // The record is read only after the queue has been served, so sync may come from a queued
    // message as well as from the calls above.
    pump();
    EXPECT_TRUE(recorder().called("sync", frame));
    EXPECT_TRUE(recorder().called("focusChanged", frame));
    HWND child = WinCreateWindow(frame, WC_STATIC, "x", WS_VISIBLE, 0, 0, 10, 10, frame, HWND_TOP, 5, nullptr,
                                 nullptr);
    WinDestroyWindow(child);
    // No pump here: the backend must hear of the destruction before WinDestroyWindow returns.
    EXPECT_TRUE(recorder().called("destroyed", child));
}

TEST_F(BackendTest, ControlsMeasureInTheToolkitsFont) {
    DialogTemplate t;
    t.cx = 40, t.cy = 16;
    t.items = {{WC_LISTBOX, "", WS_VISIBLE, 9, 0, 0, 40, 16, {}}};
    HWND dlg = WinCreateDlg(HWND_DESKTOP, frame, WinDefDlgProc, t, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    HWND box = WinWindowFromID(dlg, 9);
    SWP swp{};
    WinQueryWindowPos(box, &swp);
    // With a character size of 10 by 24 pels, 40 by 16 dialog units come to 100 by 48 pels.
    EXPECT_EQ(swp.cx, 40 * 10 / 4) << "4 dialog units are the toolkit's average character width";
    EXPECT_EQ(swp.cy, 16 * 24 / 8) << "8 dialog units are its character height";
    for (PCSZ item : {"one", "two", "three"})
        WinSendMsg(box, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(item));
    // A click the program sends selects by the view's line height: the second line from the top.
    WinSendMsg(box, WM_BUTTON1DOWN, MPFROM2SHORT(5, static_cast<SHORT>(swp.cy - 30 - 5)), 0);
    EXPECT_TRUE(recorder().called("listItemHeight", box));
    // The box is 48 pels high and y counts from its lower edge, so the click at 48 - 30 - 5 = 13
    // lies 35 pels below the top. At 30 pels a line that is the second one, index 1.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(box, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), 0)), 1);
    WinDestroyWindow(dlg);
}

TEST_F(BackendTest, PopupMenusOpenChooseAndCloseThroughTheBackend) {
    HWND menu = menuWithOneItem();
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, frame, menu, 40, 50, 0, 0x02C6));
    EXPECT_TRUE(recorder().called("showPopupMenu", menu));
    EXPECT_EQ(recorder().popupAt.x, 40);
    EXPECT_EQ(recorder().popupAt.y, 50);
    // The recorder answers false to chooseInPopupMenu, so this also covers the path on which the
    // core makes the choice and closes the menu on its own.
    ASSERT_TRUE(WinTestChooseMenuItem(menu, 7));
    EXPECT_TRUE(recorder().called("chooseInPopupMenu", menu));
    EXPECT_EQ(WinTestOpenPopupMenu(), NULLHANDLE);

    // The same menu opens again, so choosing an item closed it without destroying it.
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, frame, menu, 0, 0, 0, 0x02C6));
    WinDestroyWindow(menu);
    EXPECT_TRUE(recorder().called("destroyPopupMenu", menu))
        << "an open menu leaves the screen with its window";
    EXPECT_EQ(WinTestOpenPopupMenu(), NULLHANDLE);

    recorder().popupsShow = false;
    HWND refused = menuWithOneItem();
    // The refusal has to reach the caller and must leave no menu marked as open.
    EXPECT_FALSE(WinPopupMenu(HWND_DESKTOP, frame, refused, 0, 0, 0, 0x02C6));
    EXPECT_EQ(WinTestOpenPopupMenu(), NULLHANDLE) << "a menu the toolkit could not show is not open";
    WinDestroyWindow(refused);
}

TEST_F(BackendTest, TestInputGoesToTheViews) {
    // The line break has to arrive as part of the text.
    EXPECT_TRUE(WinTestTypeText(frame, "abc\n"));
    EXPECT_TRUE(WinTestPasteText(frame, "pasted"));
    EXPECT_TRUE(recorder().called("typeText abc\n", frame));
    EXPECT_TRUE(recorder().called("pasteText pasted", frame));
}

// Each death test runs in a fresh process of its own, which has installed nothing yet.
TEST(BackendInstallDeathTest, SecondInstallEndsTheProgram) {
    // This style starts the test program anew for the child, where the default one forks the
    // running process with all that it has already installed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RecordingBackend first, second;
    // Passes only if the block ends the process and its error output matches the message, so
    // ending for some other reason does not count.
    EXPECT_DEATH(
        {
            WinInstallBackend(first);
            WinInstallBackend(second);
        },
        "a second toolkit backend was installed");
}

TEST(BackendInstallDeathTest, InstallAfterAQueueEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RecordingBackend late;
    // Creating the queue is what makes the install too late here; no other backend was installed
    // in this process.
    EXPECT_DEATH(
        {
            WinCreateMsgQueue(WinInitialize(0), 0);
            WinInstallBackend(late);
        },
        "installed after a message queue");
}

// Panels at the top and the bottom: a new frame's default place is clear of them, the desktop
// keeps its size; a work area outside the desktop or empty counts as the whole desktop.
TEST_F(BackendTest, DefaultPlacesKeepToTheWorkArea) {
    // The order is left, bottom, right, top, with y counting upwards. On a desktop of 1600 by 1200
    // this leaves out 50 pels at the left, 40 at the bottom and 30 at the top.
    recorder().free = RECTL{50, 40, 1600, 1170};
    RECTL area{};
    ASSERT_TRUE(WinQueryDesktopWorkArea(HWND_DESKTOP, &area));
    EXPECT_EQ(area.yTop, 1170);
    ULONG flags = FCF_TITLEBAR;
    // Created after the work area was changed, since the default place is chosen during creation.
    const HWND placed = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Placed", 0, 0, 1, nullptr);
    SWP swp{}, desktop{};
    WinQueryWindowPos(placed, &swp);
    EXPECT_GE(swp.x, 50);
    // The upper edge of a window is y + cy, because y is its lower edge.
    EXPECT_LE(swp.y + swp.cy, 1170) << "below the top panel";
    EXPECT_GE(swp.y, 40);
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    EXPECT_EQ(desktop.cx, 1600);
    EXPECT_EQ(desktop.cy, 1200);
    WinDestroyWindow(placed);
    // The first rectangle reaches past the desktop on all four sides. The second is 600 pels high
    // but has no width, so it is empty. Both must come back as 0, 0, 1600, 1200.
    for (const RECTL odd : {RECTL{-100, -100, 2000, 2000}, RECTL{300, 300, 300, 900}}) {
        recorder().free = odd;
        WinQueryDesktopWorkArea(HWND_DESKTOP, &area);
        EXPECT_EQ(area.xLeft, 0);
        EXPECT_EQ(area.yBottom, 0);
        EXPECT_EQ(area.xRight, 1600);
        EXPECT_EQ(area.yTop, 1200);
    }
}

} // namespace
