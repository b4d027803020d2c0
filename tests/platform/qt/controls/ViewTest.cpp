// The controls on screen (Qt's offscreen platform): typing and pasting through the toolkit's own
// editing, which the model must follow with its limit and notifications.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <string>

#include "platform/qt/ControlViews.h"
#include "platform/qt/View.h"
#include "platform/res/Templates.h"
#include "tests/controls/ControlFixture.h"

namespace {

// An edit control that holds the focus is driven from both sides: by keys and pasted text through
// the toolkit, and by messages to the model. text() then reads the model, and pump() between the
// steps lets each side catch up with the other. Further tests create buttons, labels and menus and
// inspect the Qt widgets behind them, mostly through widgetOf().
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
    std::string text() {
        std::string buffer(256, '\0');
        WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(256));
        IPT pos = 0, left = LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, 0, 0));
        LONG n = LONGFROMMR(WinSendMsg(mle, MLM_EXPORT, MPFROMP(&pos), MPFROMP(&left)));
        return buffer.substr(0, static_cast<size_t>(n));
    }
    // Returns null both when the window has no view and when its widget is of another class, so
    // callers assert the result before using it.
    template <class Widget>
    Widget* widgetOf(HWND hwnd) {
        pmqt::View* view = pmqt::viewOf(hwnd);
        return view ? dynamic_cast<Widget*>(view->widget()) : nullptr;
    }
    HWND frame = NULLHANDLE, client = NULLHANDLE, mle = NULLHANDLE;
};

// What Qt draws of a text with mnemonics: "&&" as "&", the "&" before the mnemonic left out.
QString drawn(const QString& qt) {
    QString out;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        // Skips a "&" and copies whatever follows it, so "&Font && ~size" becomes "Font & ~size".
        // A "&" at the very end has nothing to mark and is copied itself.
        if (qt[i] == '&' && i + 1 < qt.size()) ++i;
        out += qt[i];
    }
    return out;
}

TEST_F(ViewTest, TypingReachesTheModelAndNotifiesEveryChange) {
    ASSERT_TRUE(WinTestTypeText(mle, "ab\ncd"));
    pump();
    EXPECT_EQ(text(), "ab\r\ncd");
    // One notification per key: a, b, the line break, c and d. The cursor below is also 5, since a
    // break is one position although the exported text holds two bytes for it.
    EXPECT_EQ(count(WM_CONTROL, MLN_CHANGE), 5u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle, MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL), 0)), 5);
}

TEST_F(ViewTest, LimitHoldsForTypingAndPasteWithoutSplittingCharacters) {
    // The limit counts bytes, and "ä" takes two in UTF-8. "abä" fills 4 of 5, so "ö" would make 6
    // and is refused whole, while the one-byte "x" still fits.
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
    // The paste has 7 bytes and is cut to the 5 allowed: "12" is 2, "ä" makes 4 and "4" makes 5.
    WinTestPasteText(mle, "12ä456");
    pump();
    EXPECT_EQ(text(), "12ä4");
    // Positions count bytes too: "ä" occupies 2 and 3, so 4 is the digit behind it. Removing it
    // frees the one byte that "y" needs.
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
    // The imported block has 7 bytes, but its line break is one position, so 6 is the start of the
    // second line.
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

TEST_F(ViewTest, TildeMarksTheMnemonicAndAmpersandStaysLiteral) {
    struct Case {
        PCSZ cls;
        ULONG style;
        PCSZ text, shown, mnemonic;
    };
    // A single tilde marks the next character, a double one stands for a tilde, and one at the end
    // marks nothing. Since Qt uses "&" for the same purpose, a literal one must reach it doubled:
    // "~Font & ~~size" has to arrive as "&Font && ~size".
    const Case cases[] = {
        {WC_STATIC, SS_GROUPBOX, "Drop note & text color here", "Drop note & text color here", ""},
        {WC_STATIC, SS_GROUPBOX, "~Font & ~~size", "Font & ~size", "Alt+F"},
        {WC_BUTTON, BS_PUSHBUTTON, "~Close & Delete", "Close & Delete", "Alt+C"},
        {WC_BUTTON, BS_AUTOCHECKBOX, "Notes & ~lists", "Notes & lists", "Alt+L"},
        {WC_BUTTON, BS_AUTORADIOBUTTON, "Ask & wait~", "Ask & wait", ""},
    };
    USHORT id = 200;
    for (const Case& c : cases) {
        HWND h = WinCreateWindow(client, c.cls, c.text, WS_VISIBLE | c.style, 4, 4, 200, 30, client, HWND_TOP,
                                 id++, nullptr, nullptr);
        pump();
        const QWidget* w = widgetOf<QWidget>(h);
        ASSERT_NE(w, nullptr) << c.text;
        // Group boxes keep their caption in title() and buttons in text(), so the cast that
        // succeeds decides where to read it.
        auto* box = qobject_cast<const QGroupBox*>(w);
        auto* button = qobject_cast<const QAbstractButton*>(w);
        ASSERT_TRUE(box || button) << c.text;
        const QString qt = box ? box->title() : button->text();
        EXPECT_EQ(drawn(qt).toStdString(), c.shown) << c.text;
        EXPECT_EQ(QKeySequence::mnemonic(qt).toString().toStdString(), c.mnemonic) << c.text;
    }
}

TEST_F(ViewTest, StaticTextShowsAmpersandsAndMarkupAsTheyAre) {
    HWND h = WinCreateWindow(client, WC_STATIC, "~Bold & <b>big</b>", WS_VISIBLE | SS_TEXT, 4, 4, 200, 30,
                             client, HWND_TOP, 210, nullptr, nullptr);
    pump();
    const QLabel* label = widgetOf<QLabel>(h);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "Bold & <b>big</b>");
    // With QLabel's default, AutoText, the tags could be taken as rich text and vanish from the
    // screen.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(ViewTest, ReadOnlyEditShowsItsTextInItsColours) {
    HWND sample = WinCreateWindow(client, WC_MLE, "The quick\r\nfox", WS_VISIBLE | MLS_READONLY | MLS_BORDER,
                                  4, 4, 200, 40, client, HWND_TOP, 104, nullptr, nullptr);
    const BYTE red[3] = {0x00, 0x00, 0xFF}, yellow[3] = {0x00, 0xFF, 0xFF};
    WinSetPresParam(sample, PP_FOREGROUNDCOLOR, sizeof red, red);
    WinSetPresParam(sample, PP_BACKGROUNDCOLOR, sizeof yellow, yellow);
    pump();
    ASSERT_NE(pmqt::mleEditor(sample, true), nullptr);
    EXPECT_EQ(pmqt::mleEditor(sample)->textCursor().position(), 0) << "shown from its start";
    std::string more = " jumps";
    WinSendMsg(sample, MLM_SETIMPORTEXPORT, MPFROMP(more.data()), MPFROMLONG(static_cast<LONG>(more.size())));
    // The end of the text: 9 characters, one line break and 3 more make 13. The import works
    // although the control is read-only, which stops the user's typing but not messages.
    IPT at = 13;
    WinSendMsg(sample, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(static_cast<LONG>(more.size())));
    pump();
    const QPlainTextEdit* edit = pmqt::mleEditor(sample);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->toPlainText().toStdString(), "The quick\nfox jumps");
    EXPECT_EQ(edit->textCursor().position(),
              LONGFROMMR(WinSendMsg(sample, MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL), 0)))
        << "the cursor stays where the model has it, not where Qt's insertion left it";
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x00));
}

int menusOnScreen() {
    int n = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<const QMenu*>(w) && w->isVisible();
    return n;
}

TEST_F(ViewTest, DestroyedOpenPopupLeavesTheScreenAndAChosenItemStillArrives) {
    MenuTemplate t;
    t.id = 1;
    t.items = {{"~New Note", 1, MIS_TEXT, 0, {}}, {"~Close & Delete Note", 3, MIS_TEXT, 0, {}}};
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "item chosen just before" : "menu open");
        // Drops what the first round recorded, so that commands() below speaks of this round
        // alone.
        notes().clear();
        HWND menu = WinCreateMenu(owner, t);
        ASSERT_TRUE(WinPopupMenu(owner, owner, menu, 20, 20, 0, 0x02C6));
        pump();
        ASSERT_EQ(menusOnScreen(), 1);
        if (chosen) {
            ASSERT_TRUE(WinTestChooseMenuItem(menu, 3));
        }
        WinDestroyWindow(menu);
        // Checked before pump(): a menu that was merely scheduled for hiding or deletion would
        // still be counted here.
        EXPECT_EQ(menusOnScreen(), 0) << "gone at once, not at the next turn of the loop";
        EXPECT_EQ(WinTestOpenPopupMenu(), NULLHANDLE);
        // The chosen item's command is looked for after the loop has run, when its menu is already
        // destroyed, so its delivery can't depend on the menu.
        pump();
        EXPECT_EQ(commands(), chosen ? std::vector<USHORT>{3} : std::vector<USHORT>{});
    }
}

} // namespace
