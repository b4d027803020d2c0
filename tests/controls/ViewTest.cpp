// The controls on screen (Qt's offscreen platform): typing and pasting through the toolkit's own
// editing, which the model must follow with its limit and notifications.
#include <string>

#include "ControlFixture.h"

namespace {

// Types and pastes into a multi-line edit control in a standard window, then compares its exported
// text, cursor and change notifications with what the limit and read-only rules allow. SetUp
// builds a new window for each test and gives the control the focus. Input and changes go through
// pump() before text() reads the result back.
class ViewTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Owner", "Note 1", 0, NULLHANDLE, 0, &client);
        ASSERT_NE(frame, NULLHANDLE);
        WinSetWindowPos(frame, NULLHANDLE, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE);
        mle = WinCreateWindow(frame, WC_MLE, "", WS_VISIBLE | MLS_VSCROLL, 4, 4, 280, 160, client, HWND_TOP,
                              100, nullptr, nullptr);
        WinShowWindow(frame, TRUE);
        WinSetFocus(HWND_DESKTOP, mle);
        pump();
    }
    // Registers a local buffer for the export, asks for the whole text from position 0 and cuts
    // the buffer to the returned byte count. Test texts must stay within 256 bytes.
    std::string text() {
        std::string buffer(256, '\0');
        WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(256));
        IPT pos = 0, left = LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, 0, 0));
        LONG n = LONGFROMMR(WinSendMsg(mle, MLM_EXPORT, MPFROMP(&pos), MPFROMP(&left)));
        return buffer.substr(0, static_cast<size_t>(n));
    }
    HWND frame = NULLHANDLE, client = NULLHANDLE, mle = NULLHANDLE;
};

TEST_F(ViewTest, TypingReachesTheModelAndNotifiesEveryChange) {
    ASSERT_TRUE(WinTestTypeText(mle, "ab\ncd"));
    pump();
    EXPECT_EQ(text(), "ab\r\ncd");
    EXPECT_EQ(count(WM_CONTROL, MLN_CHANGE), 5u);
    // A line break counts as one position although it is exported as two bytes, so the six bytes
    // of "ab\r\ncd" put the cursor at 5.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL), 0)), 5);
}

TEST_F(ViewTest, LimitHoldsForTypingAndPasteWithoutSplittingCharacters) {
    WinSendMsg(mle, MLM_SETTEXTLIMIT, MPFROMLONG(5), 0);
    WinTestTypeText(mle, "abä");
    pump();
    WinTestTypeText(mle, "ö"); // two more bytes would pass the limit
    pump();
    EXPECT_EQ(text(), "abä");
    WinTestTypeText(mle, "x");
    pump();
    EXPECT_EQ(text(), "abäx");
    WinSendMsg(mle, MLM_DELETE, 0, MPFROMLONG(65535));
    pump();
    WinTestPasteText(mle, "12ä456");
    pump();
    // The limit counts bytes: 1, 2, the two bytes of ä and 4 make five, so the paste is cut before
    // 5.
    EXPECT_EQ(text(), "12ä4");
    // Offset 4 is the byte after ä, so this removes the 4 and leaves room for one byte.
    WinSendMsg(mle, MLM_DELETE, MPFROMLONG(4), MPFROMLONG(1));
    pump();
    WinTestTypeText(mle, "y");
    pump();
    EXPECT_EQ(text(), "12äy") << "the editor shows what the model holds, so typing goes on from there";
}

TEST_F(ViewTest, ProgrammaticChangesShowAndKeepTheCursorInStep) {
    std::string block = "first\r\n";
    WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(block.data()), MPFROMLONG(static_cast<LONG>(block.size())));
    IPT at = 0;
    WinSendMsg(mle, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(static_cast<LONG>(block.size())));
    pump();
    // Five letters plus one position for the line break make 6, the start of the second line.
    WinSendMsg(mle, MLM_SETSEL, MPFROMLONG(6), MPFROMLONG(6));
    pump();
    WinTestTypeText(mle, "second");
    pump();
    EXPECT_EQ(text(), "first\r\nsecond") << "typing lands where the model put the cursor";
}

TEST_F(ViewTest, ReadOnlyEditRefusesTyping) {
    WinSendMsg(mle, MLM_SETREADONLY, MPFROMLONG(TRUE), 0);
    pump();
    WinTestTypeText(mle, "zz");
    pump();
    EXPECT_EQ(text(), "");
    EXPECT_EQ(count(WM_CONTROL, MLN_CHANGE), 0u);
}

} // namespace
