// The edit control through its messages: what the note windows, the text stores and the find
// dialog do with it.
#include <string>

#include "ControlFixture.h"

namespace {

// Each test gets a fresh edit control with id 100, whose notifications the fixture's owner window
// records in notes().
class MleTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        mle = control(WC_MLE, WS_VISIBLE | MLS_VSCROLL, 100);
        ASSERT_NE(mle, NULLHANDLE);
    }
    LONG send(ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0) {
        return LONGFROMMR(WinSendMsg(mle, msg, mp1, mp2));
    }
    // Registers the buffer first, because MLM_IMPORT carries no pointer to the bytes, just the
    // insertion point and a count. The string is taken by value to give a writable buffer that
    // lives through both messages. The control moves at past the inserted text, and the result is
    // the number of bytes taken.
    ULONG importAt(IPT& at, std::string bytes) {
        WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(bytes.data()),
                   MPFROMLONG(static_cast<LONG>(bytes.size())));
        return static_cast<ULONG>(
            send(MLM_IMPORT, MPFROMP(&at), MPFROMLONG(static_cast<LONG>(bytes.size()))));
    }
    // Collects the text in pieces of at most cb bytes. Each MLM_EXPORT fills the same buffer from
    // its start, advances pos and lowers left, so the loop ends when left reaches 0.
    std::string exportAll(ULONG cb) {
        std::string out, buffer(cb, '\0');
        WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(static_cast<LONG>(cb)));
        IPT pos = 0, left = send(MLM_QUERYTEXTLENGTH);
        while (left > 0) {
            LONG n = send(MLM_EXPORT, MPFROMP(&pos), MPFROMP(&left));
            // A buffer too small for the next character or line end yields nothing; without this
            // exit the loop would never finish.
            if (n <= 0) break;
            out.append(buffer, 0, static_cast<size_t>(n));
        }
        return out;
    }
    HWND mle = NULLHANDLE;
};

TEST_F(MleTest, ImportAndDeleteNotifyTheOwnerBeforeReturning) {
    IPT at = 0;
    // All 8 bytes are taken, but CR LF is stored as one line end, so the text has 7 positions and
    // at becomes 7. In the export format it is 8 again.
    EXPECT_EQ(importAt(at, "one\r\ntwo"), 8u);
    EXPECT_EQ(count(WM_CONTROL, MLN_CHANGE), 1u) << "MLN_CHANGE is sent, not posted";
    EXPECT_EQ(notes().back().id, 100);
    EXPECT_EQ(at, 7);
    EXPECT_EQ(send(MLM_QUERYTEXTLENGTH), 7);
    EXPECT_EQ(send(MLM_QUERYFORMATTEXTLENGTH, 0, MPFROMLONG(-1)), 8);
    // The count may go far past the end; it is cut to the 7 positions there are.
    send(MLM_DELETE, 0, MPFROMLONG(65535));
    EXPECT_EQ(count(WM_CONTROL, MLN_CHANGE), 2u);
    EXPECT_EQ(send(MLM_QUERYTEXTLENGTH), 0);
    send(MLM_DELETE, 0, MPFROMLONG(65535));
    EXPECT_EQ(count(WM_CONTROL, MLN_CHANGE), 2u) << "deleting nothing changes nothing";
}

TEST_F(MleTest, FormatIsStickyAndExportFollowsIt) {
    IPT at = 0;
    importAt(at, "a\r\nb\nc");
    // The lone LF also comes out as CR LF. With 4 bytes of buffer the text arrives as two pieces,
    // of 4 and 3 bytes.
    EXPECT_EQ(exportAll(4), "a\r\nb\r\nc");
    send(MLM_FORMAT, MPFROMLONG(MLFIE_NOTRANS));
    EXPECT_EQ(exportAll(4), "a\nb\nc");
    // The first line is now a and LF, two bytes; in the default format its line end would count as
    // two.
    EXPECT_EQ(send(MLM_QUERYFORMATLINELENGTH, 0), 2);
    at = send(MLM_QUERYTEXTLENGTH);
    importAt(at, "\r\n"); // NOTRANS takes bytes as they are
    // The five stored positions grow by two, as CR and LF each keep their own.
    EXPECT_EQ(send(MLM_QUERYTEXTLENGTH), 7);
}

TEST_F(MleTest, TextLimitHoldsForImport) {
    send(MLM_SETTEXTLIMIT, MPFROMLONG(10));
    EXPECT_EQ(send(MLM_QUERYTEXTLIMIT), 10);
    IPT at = 0;
    // The limit counts bytes: eight digits and the two bytes of ä fill it exactly, and Z is left
    // out.
    EXPECT_EQ(importAt(at, "12345678\xC3\xA4Z"), 10u);
    EXPECT_EQ(importAt(at, "more"), 0u);
    EXPECT_EQ(exportAll(64), "12345678\xC3\xA4");
}

TEST_F(MleTest, FindFromStartThenFromCursorNeverWraps) {
    IPT at = 0;
    // Positions are byte offsets, and ü and ß take two bytes each: the first word covers 0 to 6
    // and the last starts at 21. GRÜSSE is no hit even without case, since ß does not match SS.
    importAt(at, "Grüße und GRÜSSE, grüße!");
    std::string what = "grüße";
    MLE_SEARCHDATA s{
        26, what.data(), nullptr, static_cast<SHORT>(what.size()), 0, 0, send(MLM_QUERYTEXTLENGTH), 0};
    struct Step {
        ULONG flags;
        IPT start;
        IPT found; // -1: no hit
    } steps[] = {
        {MLFSEARCH_SELECTMATCH, 0, 0},                            // without case: the first one
        {MLFSEARCH_SELECTMATCH, -1, 21},                          // next from the cursor (after the hit)
        {MLFSEARCH_SELECTMATCH, -1, -1},                          // and no wrap to the start
        {MLFSEARCH_SELECTMATCH | MLFSEARCH_CASESENSITIVE, 0, 21}, // with case
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.found);
        // A start of -1 means the cursor. The first hit leaves it at 7, so the second step finds
        // 21 and leaves it at 28, from where the third step finds nothing.
        s.iptStart = step.start;
        // Reset because the structure is reused; a length left from the step before would look
        // like a hit.
        s.cchFound = 0;
        WinSendMsg(mle, MLM_SEARCH, MPFROMLONG(static_cast<LONG>(step.flags)), MPFROMP(&s));
        if (step.found < 0) {
            EXPECT_EQ(s.cchFound, 0);
            continue;
        }
        EXPECT_EQ(s.cchFound, what.size());
        EXPECT_EQ(s.iptStart, step.found);
        EXPECT_EQ(send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_MINSEL)), step.found) << "the match is selected";
        EXPECT_EQ(send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL)),
                  step.found + static_cast<IPT>(what.size()));
    }
}

TEST_F(MleTest, DestroyedControlAnswersZeroWithAnError) {
    IPT at = 0;
    importAt(at, "text");
    WinDestroyWindow(mle);
    // Reading the error also clears it, so the code checked below comes from the message to the
    // dead window.
    WinGetLastError(hab);
    EXPECT_EQ(send(MLM_QUERYTEXTLENGTH), 0);
    EXPECT_EQ(WinGetLastError(hab), PMERR_INVALID_HWND);
}

TEST_F(MleTest, WindowTextAndInsertReplaceText) {
    WinSetWindowText(mle, "first\r\nsecond");
    EXPECT_EQ(send(MLM_QUERYTEXTLENGTH), 12);
    EXPECT_GE(count(WM_CONTROL, MLN_CHANGE), 1u);
    // Selects the five bytes of the first word, which the insertion then replaces; the line end
    // after them stays.
    send(MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(5));
    send(MLM_INSERT, MPFROMP("1st"));
    EXPECT_EQ(exportAll(64), "1st\r\nsecond");
    EXPECT_EQ(send(MLM_QUERYLINECOUNT), 2);
    char text[32];
    WinQueryWindowText(mle, sizeof text, text);
    EXPECT_STREQ(text, "1st\nsecond") << "the window text follows the control's text";
}

TEST_F(MleTest, CreationTextIsTheFirstTextAlsoWhenReadOnly) {
    // Being read-only does not keep the creation text out. The 13 positions are nine for the first
    // line, one for the line end and three for fox.
    for (ULONG style : {ULONG{0}, MLS_READONLY}) {
        HWND m = control(WC_MLE, WS_VISIBLE | style, 104, "The quick\r\nfox");
        EXPECT_EQ(LONGFROMMR(WinSendMsg(m, MLM_QUERYTEXTLENGTH, 0, 0)), 13) << "style " << style;
        char text[32] = {};
        WinQueryWindowText(m, sizeof text, text);
        EXPECT_STREQ(text, "The quick\nfox");
    }
}

} // namespace
