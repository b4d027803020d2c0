// Buttons, static text and entry fields through their messages.
#include <string>

#include "ControlFixture.h"

namespace {

using ButtonTest = ControlTest;

// Controls are created at the bottom of the z-order, so creation order decides the groups:
// WS_GROUP on a1 and b1 opens a group that runs until the next WS_GROUP, which makes them {a1, a2}
// and {b1, b2}.
TEST_F(ButtonTest, AutomaticRadioButtonsUncheckTheirGroupOnly) {
    HWND a1 = control(WC_BUTTON, WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 119);
    HWND a2 = control(WC_BUTTON, WS_VISIBLE | BS_AUTORADIOBUTTON, 120);
    HWND b1 = control(WC_BUTTON, WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 123);
    HWND b2 = control(WC_BUTTON, WS_VISIBLE | BS_AUTORADIOBUTTON, 124);
    WinSendMsg(a1, BM_SETCHECK, MPFROMSHORT(1), 0);
    WinSendMsg(a2, BM_SETCHECK, MPFROMSHORT(1), 0);
    EXPECT_EQ(WinSendMsg(a1, BM_QUERYCHECK, 0, 0), 1u) << "BM_SETCHECK leaves the others alone";
    WinSendMsg(b1, BM_SETCHECK, MPFROMSHORT(1), 0);
    // Both a1 and a2 are checked here, so the click has to clear a2 although a1 itself does not
    // change.
    WinSendMsg(a1, BM_CLICK, 0, 0);
    EXPECT_EQ(WinSendMsg(a1, BM_QUERYCHECK, 0, 0), 1u);
    EXPECT_EQ(WinSendMsg(a2, BM_QUERYCHECK, 0, 0), 0u);
    EXPECT_EQ(WinSendMsg(b1, BM_QUERYCHECK, 0, 0), 1u) << "another group keeps its check";
    WinSendMsg(b2, BM_CLICK, 0, 0);
    EXPECT_EQ(WinSendMsg(b1, BM_QUERYCHECK, 0, 0), 0u);
    pump();
    EXPECT_TRUE(commands().empty()) << "radio buttons never send WM_COMMAND";
    // The two clicks so far, on a1 and b2, account for both notifications; the three BM_SETCHECK
    // messages add none.
    EXPECT_EQ(count(WM_CONTROL, BN_CLICKED), 2u);
    // Another kind of control in the group (whose style bits may look like a radio button's) is
    // left alone.
    HWND list = control(WC_LISTBOX, WS_VISIBLE | LS_NOADJUSTPOS, 125);
    // Created after b2 without WS_GROUP, the list falls into b1's group; its one item must outlast
    // the click on b1.
    WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP("x"));
    WinSendMsg(b1, BM_CLICK, 0, 0);
    EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0), 1u);
}

// The owner's list of commands is compared as a whole, so a stray WM_COMMAND from box 303 would
// fail the test as surely as a missing one from 304.
TEST_F(ButtonTest, CheckBoxesToggleWithoutCommandsPushButtonsCommand) {
    HWND box = control(WC_BUTTON, WS_VISIBLE | BS_AUTOCHECKBOX, 303);
    HWND push = control(WC_BUTTON, WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 304);
    WinSendMsg(box, BM_CLICK, 0, 0);
    EXPECT_EQ(WinSendMsg(box, BM_QUERYCHECK, 0, 0), 1u);
    WinSendMsg(box, BM_CLICK, 0, 0);
    EXPECT_EQ(WinSendMsg(box, BM_QUERYCHECK, 0, 0), 0u);
    WinSendMsg(push, BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(commands(), std::vector<USHORT>{304});
}

// The limit counts bytes: "abcde" takes five and "ä" two more in UTF-8, so a plain cut at six
// would leave half a character. The text ends after five bytes instead.
TEST_F(ButtonTest, EntryFieldLimitCutsTheTextSetOnACharacterBoundary) {
    HWND field = control(WC_ENTRYFIELD, WS_VISIBLE | ES_AUTOSCROLL | ES_MARGIN, 302);
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(6), 0);
    WinSetWindowText(field, "abcdeäöü");
    pump();
    char text[32];
    WinQueryWindowText(field, sizeof text, text);
    EXPECT_STREQ(text, "abcde");
    WinSetWindowText(field, "ok");
    pump();
    WinQueryWindowText(field, sizeof text, text);
    EXPECT_STREQ(text, "ok");
}

} // namespace
