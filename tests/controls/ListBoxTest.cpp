// The list box through its messages: the notes list and the print dialog.
#include <vector>

#include "ControlFixture.h"
#include "platform/win/Input.h"

namespace {

// Globals because boxSubclass is a plain window procedure. boxProc holds the procedure it
// replaced, to which it passes on whatever it does not take.
std::vector<ULONG> boxMessages;
PFNWP boxProc = nullptr;
bool swallowMotionStart = false;

// Like the notes list: button 2 is taken by the subclass, WM_BEGINDRAG still arrives.
MRESULT boxSubclass(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Records before the checks below, so a button-2 press is noted even though the class never
    // sees it.
    if (msg == WM_BEGINDRAG || msg == WM_BUTTON2DOWN) boxMessages.push_back(msg);
    if (msg == WM_BUTTON2DOWN || msg == WM_BUTTON2UP) return TRUE;
    if (msg == WM_BUTTON2MOTIONSTART && swallowMotionStart) return TRUE;
    return boxProc(h, msg, mp1, mp2);
}

class ListBoxTest : public ControlTest {
protected:
    // Five items appended in order, so "Note 1" has index 0 and "Note 5" index 4.
    HWND box(ULONG style) {
        HWND b = control(WC_LISTBOX, WS_VISIBLE | style, 200, "", 200, 160);
        for (const char* t : {"Note 1", "Note 2", "Note 3", "Note 4", "Note 5"})
            WinSendMsg(b, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(t));
        return b;
    }
    std::vector<LONG> selection(HWND b) {
        std::vector<LONG> found;
        // Each query takes the index found last and returns the next selected item after it, until
        // LIT_NONE ends the walk.
        for (LONG i = LONGFROMMR(WinSendMsg(b, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), 0)); i != LIT_NONE;
             i = LONGFROMMR(WinSendMsg(b, LM_QUERYSELECTION, MPFROMLONG(i), 0)))
            found.push_back(i);
        return found;
    }
};

TEST_F(ListBoxTest, SelectionWalkOverSeveralSelectedItems) {
    HWND b = box(LS_MULTIPLESEL | LS_HORZSCROLL | WS_TABSTOP);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(b, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), 0)), -1)
        << "none reads as -1";
    for (LONG i : {0, 2, 4})
        WinSendMsg(b, LM_SELECTITEM, MPFROMLONG(i), MPFROMLONG(TRUE));
    EXPECT_EQ(selection(b), (std::vector<LONG>{0, 2, 4}));
    WinSendMsg(b, LM_SELECTITEM, MPFROMLONG(2), MPFROMLONG(FALSE));
    EXPECT_EQ(selection(b), (std::vector<LONG>{0, 4}));
    // Deleting item 0 moves the others up by one, so the selection stays with "Note 5", now at
    // index 3 instead of 4.
    WinSendMsg(b, LM_DELETEITEM, MPFROMLONG(0), 0);
    EXPECT_EQ(selection(b), (std::vector<LONG>{3}));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(b, LM_QUERYITEMCOUNT, 0, 0)), 4);
}

TEST_F(ListBoxTest, ItemTextIsCutToTheBufferWithoutSplittingCharacters) {
    HWND b = box(0);
    // Inserting at 1 pushes "Note 2" down to index 2, where the last query finds it.
    WinSendMsg(b, LM_INSERTITEM, MPFROMLONG(1), MPFROMP("Grüße"));
    WinSendMsg(b, LM_SETITEMTEXT, MPFROMLONG(0), MPFROMP("First"));
    char buffer[16];
    // mp1 holds the index and the buffer size. Four bytes leave three for text beside the closing
    // zero; "Gr" takes two and "ü" needs two more in UTF-8, so it is dropped whole and the length
    // is 2.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(b, LM_QUERYITEMTEXT, MPFROM2SHORT(1, 4), MPFROMP(buffer))), 2);
    EXPECT_STREQ(buffer, "Gr");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(b, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 16), MPFROMP(buffer))), 5);
    EXPECT_STREQ(buffer, "First");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(b, LM_QUERYITEMTEXT, MPFROM2SHORT(2, 16), MPFROMP(buffer))), 6);
    EXPECT_STREQ(buffer, "Note 2");
}

TEST_F(ListBoxTest, SentButtonOneSelectsTheLineUnderThePoint) {
    HWND b = box(LS_NOADJUSTPOS);
    SWP swp{};
    WinQueryWindowPos(b, &swp);
    EXPECT_EQ(swp.cy, 160) << "LS_NOADJUSTPOS keeps the given size";
    const LONG line = 16; // headless line height
    // The third line from the top, as the notes list does with a button-2 position.
    MPARAM at = MPFROM2SHORT(10, static_cast<USHORT>(swp.cy - 2 * line - line / 2));
    // y counts from the bottom: 160 - 32 - 8 = 120, the middle of the third line, which covers 112
    // to 128. That is index 2.
    WinSendMsg(b, WM_BUTTON1DOWN, at, 0);
    WinSendMsg(b, WM_BUTTON1UP, at, 0);
    EXPECT_EQ(selection(b), (std::vector<LONG>{2}));
    EXPECT_EQ(count(WM_CONTROL, LN_SELECT), 1u);
    // y 2 lies 158 pels below the top, while five lines of 16 end at 80. A press on the empty part
    // neither selects nor deselects.
    WinSendMsg(b, WM_BUTTON1DOWN, MPFROM2SHORT(10, 2), 0); // below the last line: nothing
    EXPECT_EQ(selection(b), (std::vector<LONG>{2}));
}

TEST_F(ListBoxTest, EnterAndDoubleClickNotifyTheOwner) {
    HWND b = box(0);
    // y 150 is 10 pels below the top edge and so on the first item.
    WinSendMsg(b, WM_BUTTON1DBLCLK, MPFROM2SHORT(10, 150), 0);
    WinSendMsg(b, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 0), MPFROM2SHORT(0, VK_NEWLINE));
    // Releasing Enter must not count again: the double click and the key press make the two
    // LN_ENTER.
    WinSendMsg(b, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY | KC_KEYUP, 0), MPFROM2SHORT(0, VK_NEWLINE));
    EXPECT_EQ(count(WM_CONTROL, LN_ENTER), 2u);
    EXPECT_EQ(notes().back().id, 200);
}

TEST_F(ListBoxTest, DragStartReachesTheBoxOncePastItsSubclass) {
    // WM_BEGINDRAG must arrive exactly once whether or not the subclass keeps
    // WM_BUTTON2MOTIONSTART from the class.
    for (bool swallow : {false, true}) {
        SCOPED_TRACE(swallow ? "subclass takes the motion start" : "motion start reaches the class");
        HWND b = box(0);
        boxMessages.clear();
        swallowMotionStart = swallow;
        boxProc = WinSubclassWindow(b, boxSubclass);
        WinInputButton(b, 2, TRUE, POINTL{10, 150}, 0, nullptr);
        // The pointer moves 20 pels and then another 20 with button 2 held. The first move is
        // enough to start the drag, and the second must not start another.
        WinInputMotion(b, POINTL{10, 130}, 0, nullptr);
        WinInputMotion(b, POINTL{10, 110}, 0, nullptr);
        WinInputButton(b, 2, FALSE, POINTL{10, 110}, 0, nullptr);
        EXPECT_EQ(boxMessages, (std::vector<ULONG>{WM_BUTTON2DOWN, WM_BEGINDRAG}));
        WinDestroyWindow(b);
    }
}

} // namespace
