// The edit control's light view (Qt's offscreen platform): shown and not being edited it paints
// the model's text as the editor would, and the user starting to edit builds the editor without
// losing a key, a click's place or the text.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <string>

#include "platform/qt/ControlViews.h"
#include "platform/qt/View.h"
#include "tests/controls/ControlFixture.h"

namespace {

// Drives edit controls with window messages and Qt events, then compares what the model gives back
// through messages, the pixels grabbed from the view's widget and the QPlainTextEdit that
// pmqt::mleEditor reports. SetUp leaves the focus in sink, so a control made by edit() starts out
// without an editor. mleEditor(h) asks whether an editor exists and mleEditor(h, true) has one
// built, so whatever concerns the light view must be checked or grabbed before the second form is
// used. The free functions further down build and read back texts too long for the fixture's own
// text().
class LightView : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Owner", "Note 1", 0, NULLHANDLE, 0, &client);
        ASSERT_NE(frame, NULLHANDLE);
        WinSetWindowPos(frame, NULLHANDLE, 100, 100, 320, 180, SWP_MOVE | SWP_SIZE);
        // The focus stays here, so that the edit controls are shown and not edited.
        sink = WinCreateWindow(frame, WC_ENTRYFIELD, "", WS_VISIBLE, 4, 160, 100, 12, client, HWND_TOP, 99,
                               nullptr, nullptr);
        WinShowWindow(frame, TRUE);
        WinSetFocus(HWND_DESKTOP, sink);
        pump();
    }
    // The control reaches from 4 up to 154 in its parent, which leaves sink at 160 uncovered. It
    // does not take the focus, so a test that wants to edit has to set the focus or click.
    HWND edit(ULONG style, const std::string& text, ULONG id = 100) {
        HWND h = WinCreateWindow(frame, WC_MLE, "", WS_VISIBLE | style, 4, 4, 300, 150, client, HWND_TOP, id,
                                 nullptr, nullptr);
        setText(h, text);
        pump();
        return h;
    }
    // Replaces the whole text: deletes from 0 to the current length, then imports at offset 0. The
    // text comes by value because the import buffer is handed over as a non-const pointer.
    void setText(HWND h, std::string text) {
        WinSendMsg(h, MLM_DELETE, 0, MPFROMLONG(LONGFROMMR(WinSendMsg(h, MLM_QUERYTEXTLENGTH, 0, 0))));
        WinSendMsg(h, MLM_SETIMPORTEXPORT, MPFROMP(text.data()), MPFROMLONG(static_cast<LONG>(text.size())));
        IPT at = 0;
        WinSendMsg(h, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(static_cast<LONG>(text.size())));
    }
    // For short texts: the buffer holds 4096 bytes, and the count MLM_EXPORT returns cuts off its
    // unused rest. Line breaks come back as CR LF here, unlike in wholeText().
    std::string text(HWND h) {
        std::string buffer(4096, '\0');
        WinSendMsg(h, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(4096));
        IPT pos = 0, left = LONGFROMMR(WinSendMsg(h, MLM_QUERYTEXTLENGTH, 0, 0));
        LONG n = LONGFROMMR(WinSendMsg(h, MLM_EXPORT, MPFROMP(&pos), MPFROMP(&left)));
        return buffer.substr(0, static_cast<size_t>(n));
    }
    static QWidget* viewWidget(HWND h) {
        pmqt::View* v = pmqt::viewOf(h);
        return v ? v->widget() : nullptr;
    }
    // Sends press and release straight to the view's widget, without the pointer or the window
    // system. Both go to the same widget, even though the press may already have built an editor.
    // The release names the left button as its cause but reports no button as still held.
    void click(HWND h, QPoint at) {
        QWidget* w = viewWidget(h);
        const QPointF local(at), global(w->mapToGlobal(at));
        QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        QApplication::sendEvent(w, &up);
        pump();
    }
    // The cursor's end of the selection, as an offset into the model's text and not into the
    // editor's document.
    IPT cursor(HWND h) { return LONGFROMMR(WinSendMsg(h, MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL), 0)); }

    HWND frame = NULLHANDLE, client = NULLHANDLE, sink = NULLHANDLE;
};

// Share of pixels whose colour differs by more than a little in any channel.
double differingShare(const QImage& a, const QImage& b) {
    // Images of different sizes count as wholly different, which also keeps the loop from reading
    // outside b.
    if (a.size() != b.size()) return 1.0;
    long differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // A pixel counts once, however many of its channels are off. The margin of 40 lets
            // small differences in smoothed glyph edges pass: 200 against 230 is equal, 200
            // against 241 is not.
            differ += std::abs(p.red() - q.red()) > 40 || std::abs(p.green() - q.green()) > 40 ||
                      std::abs(p.blue() - q.blue()) > 40;
        }
    return double(differ) / (a.width() * a.height());
}

// Share of pixels near the colour: the text is really painted.
double shareOf(const QImage& img, const QColor& c) {
    long n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // All three channels must be near, so pixels blended halfway between text and
            // background mostly drop out of both counts.
            n += std::abs(p.red() - c.red()) < 60 && std::abs(p.green() - c.green()) < 60 &&
                 std::abs(p.blue() - c.blue()) < 60;
        }
    return double(n) / (img.width() * img.height());
}

// Grabs the same widget twice, first without and then with an editor, and lets less than one pixel
// in a hundred differ. The two colour shares guard against two blank images passing as equal.
TEST_F(LightView, PaintsWhatTheEditorShows) {
    const std::string longLine =
        "A note that is long enough to need more than one line when it wraps at the edge\n";
    struct Case {
        const char* what;
        ULONG style;
        bool wrap;
        const char* font;
        std::string text;
    };
    const Case cases[] = {
        {"wrapped", 0, true, "10.DejaVu Sans", longLine + "second paragraph\n\nafter an empty line"},
        {"not wrapped", 0, false, "10.DejaVu Sans", longLine + "second"},
        {"a line long enough to be shown in pieces", 0, false, "10.DejaVu Sans",
         std::string(9000, 'x') + "\nnext"},
        {"scroll bar", MLS_VSCROLL, true, "12.DejaVu Serif", longLine + longLine + longLine + longLine},
        {"more lines than fit", 0, true, "9.DejaVu Sans Mono",
         std::string(40, 'x') + "\n" +
             [] {
                 // Thirty numbered lines, more than the control's height can show, so the cut at
                 // the lower edge is compared too.
                 std::string s;
                 for (int i = 0; i < 30; ++i)
                     s += "line " + std::to_string(i) + "\n";
                 return s;
             }()},
    };
    // The bytes run blue, green, red: 0x99, 0xEE, 0xFF is the QColor(0xFF, 0xEE, 0x99) looked for
    // below, and 0x80, 0, 0 is the dark blue QColor(0, 0, 0x80).
    const BYTE back[3] = {0x99, 0xEE, 0xFF}, fore[3] = {0x80, 0x00, 0x00};
    ULONG id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND h = edit(c.style, c.text, id++);
        WinSendMsg(h, MLM_SETWRAP, MPFROMLONG(c.wrap), 0);
        WinSetPresParam(h, PP_BACKGROUNDCOLOR, 3, back);
        WinSetPresParam(h, PP_FOREGROUNDCOLOR, 3, fore);
        // The length includes the terminating zero, hence the + 1.
        WinSetPresParam(h, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(c.font) + 1), c.font);
        WinSendMsg(h, MLM_SETSEL, 0, 0); // as a loaded note: the editor shows the text from its start
        pump();
        ASSERT_EQ(pmqt::mleEditor(h), nullptr) << "shown and not edited: no editor";
        // Must be grabbed before the editor is asked for, as the same widget shows the editor
        // afterwards.
        const QImage light = viewWidget(h)->grab().toImage();
        ASSERT_NE(pmqt::mleEditor(h, true), nullptr);
        pump();
        const QImage edited = viewWidget(h)->grab().toImage();
        // Glyphs cover little of the area, so half a percent is enough to prove there is text,
        // while the background has to fill more than half.
        EXPECT_GT(shareOf(light, QColor(0x00, 0x00, 0x80)), 0.005) << "the text is painted in its colour";
        EXPECT_GT(shareOf(light, QColor(0xFF, 0xEE, 0x99)), 0.5) << "on its background";
        EXPECT_LT(differingShare(light, edited), 0.01);
        WinDestroyWindow(h);
    }
}

TEST_F(LightView, ClickLandsTheCursorWhereClicked) {
    HWND h = edit(0, "alpha beta\ngamma delta\n");
    const BYTE fore[3] = {0, 0, 0};
    WinSetPresParam(h, PP_FOREGROUNDCOLOR, 3, fore);
    pump();
    ASSERT_EQ(pmqt::mleEditor(h), nullptr);
    // Measured with the widget's own font, so that the click's place follows whatever font the
    // platform gives.
    const QFontMetrics fm(viewWidget(h)->font());
    // Just right of the boundary between "gam" and "ma" on the second line.
    click(h, QPoint(4 + fm.horizontalAdvance("gam") + 1, 4 + fm.lineSpacing() + fm.lineSpacing() / 2));
    ASSERT_NE(pmqt::mleEditor(h), nullptr) << "a click starts editing";
    // "alpha beta" and its line break take 11 offsets, so the second line starts at 11 and the
    // place after "gam" is 14.
    EXPECT_EQ(cursor(h), 11 + 3);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), h);
}

TEST_F(LightView, TypingIntoANoteWithoutEditorKeepsEveryKey) {
    HWND h = edit(0, "");
    ASSERT_EQ(pmqt::mleEditor(h), nullptr);
    // The keys come before the view has seen the focus move.
    WinSetFocus(HWND_DESKTOP, h);
    ASSERT_TRUE(WinTestTypeText(h, "Every key counts\nsecond line"));
    pump();
    // The typed "\n" reads back as CR LF because the control still has its default export format.
    EXPECT_EQ(text(h), "Every key counts\r\nsecond line");
    EXPECT_NE(pmqt::mleEditor(h), nullptr);
}

TEST_F(LightView, UndoStaysWithinOneEditingSpellAndTextStays) {
    HWND h = edit(0, "kept");
    // Offset 4 is the end of "kept", so the typed text is appended.
    WinSendMsg(h, MLM_SETSEL, MPFROMLONG(4), MPFROMLONG(4));
    WinSetFocus(HWND_DESKTOP, h);
    pump();
    ASSERT_TRUE(WinTestTypeText(h, " one"));
    pump();
    QPlainTextEdit* first = pmqt::mleEditor(h);
    ASSERT_NE(first, nullptr);
    // One undo must take back all four typed characters, not just the last.
    first->undo();
    pump();
    EXPECT_EQ(text(h), "kept") << "undo within the spell";
    first->redo();
    pump();
    EXPECT_EQ(text(h), "kept one");

    // The editor is given back after the control has lost the focus, so the focus moves to sink
    // first.
    WinSetFocus(HWND_DESKTOP, sink);
    pump();
    // Does at once what otherwise happens after a while. The pointer first must not be used from
    // here on.
    pmqt::giveBackMleEditor(h);
    EXPECT_EQ(pmqt::mleEditor(h), nullptr) << "left for a while: the editor is given back";
    EXPECT_EQ(text(h), "kept one") << "the model keeps the text";
    QPlainTextEdit* second = pmqt::mleEditor(h, true);
    ASSERT_NE(second, nullptr);
    pump();
    EXPECT_EQ(second->toPlainText().toStdString(), "kept one");
    EXPECT_FALSE(second->document()->isUndoAvailable()) << "a new spell has nothing to undo";
    // Offset 8 is the end of "kept one", where the next typing goes on.
    WinSendMsg(h, MLM_SETSEL, MPFROMLONG(8), MPFROMLONG(8));
    WinSetFocus(HWND_DESKTOP, h);
    pump();
    ASSERT_TRUE(WinTestTypeText(h, " two"));
    pump();
    EXPECT_EQ(text(h), "kept one two");
    // Takes back " two" and stops there: the text of the earlier spell is now the starting point.
    second->undo();
    pump();
    EXPECT_EQ(text(h), "kept one");
}

// Reads a text of any length. MLFIE_NOTRANS makes line breaks come out as a single "\n", so the
// result can be compared byte for byte with the strings the tests build. The last resize keeps as
// many bytes as were really exported.
std::string wholeText(HWND h) {
    std::string all(static_cast<size_t>(LONGFROMMR(WinSendMsg(h, MLM_QUERYTEXTLENGTH, 0, 0))), '\0');
    WinSendMsg(h, MLM_FORMAT, MPFROMLONG(MLFIE_NOTRANS), 0);
    WinSendMsg(h, MLM_SETIMPORTEXPORT, MPFROMP(all.data()), MPFROMLONG(static_cast<LONG>(all.size())));
    IPT pos = 0, left = static_cast<IPT>(all.size());
    all.resize(static_cast<size_t>(LONGFROMMR(WinSendMsg(h, MLM_EXPORT, MPFROMP(&pos), MPFROMP(&left)))));
    return all;
}

// The events carry no text, so this suits keys that act by their code, such as Backspace and
// Delete. Characters are typed with WinTestTypeText instead.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers), up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
}

// Words without a line break, as long as asked.
std::string oneLine(size_t bytes) {
    std::string line;
    // The two-byte character in each word makes byte and character offsets drift apart, so code
    // that mixes them up fails. The numbers start again after 996.
    for (size_t i = 0; line.size() < bytes; ++i)
        line += "w" + std::to_string(i % 997) + " \xC3\xA4 ";
    line.resize(bytes);
    // The cut may fall inside a two-byte character. Dropping trailing bytes from 0x80 up leaves
    // valid UTF-8, so the result can be a byte or two shorter than asked.
    while (static_cast<unsigned char>(line.back()) >= 0x80)
        line.pop_back();
    return line;
}

// A line of megabytes is edited in pieces of the views' own: the model keeps its one line, and
// every byte typed, pasted or deleted, at a piece's edge too, lands where the user put it.
TEST_F(LightView, ALongLineKeepsItsBytesWhateverTheEditorShowsItIn) {
    const std::string big = oneLine(10 * 1024 * 1024);
    HWND h = edit(0, "");
    WinSendMsg(h, MLM_SETWRAP, MPFROMLONG(FALSE), 0);
    setText(h, big);
    WinSendMsg(h, MLM_SETSEL, MPFROMLONG(static_cast<LONG>(big.size())),
               MPFROMLONG(static_cast<LONG>(big.size())));
    WinSetFocus(HWND_DESKTOP, h);
    pump();
    ASSERT_TRUE(WinTestTypeText(h, "!"));
    pump();
    QPlainTextEdit* editor = pmqt::mleEditor(h);
    ASSERT_NE(editor, nullptr);
    // At about 4096 bytes a piece, 10 MiB make some 2560 blocks, while the model must still count
    // a single line.
    EXPECT_GT(editor->document()->blockCount(), 1000) << "shown in pieces";
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, MLM_QUERYLINECOUNT, 0, 0)), 1) << "one line in the model";
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both 10 MiB strings on failure.
    EXPECT_TRUE(wholeText(h) == big + "!") << "10 MiB and the key typed at their end";
    WinSendMsg(h, MLM_SETSEL, MPFROMLONG(4000), MPFROMLONG(9000));
    pump();
    editor->copy();
    // The selection is asked back instead of assumed, since its ends may be moved: byte 4000 is
    // the second half of a two-byte character.
    const auto selected = [&](USHORT which) {
        return static_cast<size_t>(LONGFROMMR(WinSendMsg(h, MLM_QUERYSEL, MPFROMSHORT(which), 0)));
    };
    const size_t from = selected(MLFQS_MINSEL), to = selected(MLFQS_MAXSEL);
    EXPECT_GT(to - from, 4000u);
    // A line break put in at a piece's edge would make the copy differ from the model's bytes.
    EXPECT_TRUE(QApplication::clipboard()->text().toStdString() == big.substr(from, to - from))
        << "a copy across pieces holds the text's own bytes";
    WinDestroyWindow(h);

    const std::string line = oneLine(20000);
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the first byte of the character that
    // holds the offset.
    const auto charStart = [&](LONG at) {
        while ((static_cast<unsigned char>(line[static_cast<size_t>(at)]) & 0xC0) == 0x80)
            --at;
        return at;
    };
    // Byte 4096 of this line is the second half of a two-byte character, so the piece ends at
    // 4095. Byte 4094 is a space, which is why the Backspace and Delete cases can expect exactly
    // one byte to go.
    const LONG piece = charStart(4096); // where the first piece ends
    const LONG inPiece = charStart(100);
    // The cursor is put at offset at, act then edits through the window or the editor, and want is
    // the model's whole text afterwards, with "\n" as line break.
    struct Case {
        const char* what;
        LONG at;
        std::function<void(HWND, QPlainTextEdit*)> act;
        std::string want;
    };
    const auto key = [](Qt::Key k) { return [k](HWND, QPlainTextEdit* e) { press(e, k); }; };
    const auto type = [](const char* t) { return [t](HWND w, QPlainTextEdit*) { WinTestTypeText(w, t); }; };
    // Longer than several pieces, so the paste itself has to be divided up in the editor.
    const std::string pasted = oneLine(30000);
    // The expected text with n bytes removed at an offset; split below gives the one with
    // something put in.
    const auto cut = [&](LONG at, LONG n) {
        return line.substr(0, static_cast<size_t>(at)) + line.substr(static_cast<size_t>(at + n));
    };
    const auto split = [&](LONG at, const std::string& put) {
        return line.substr(0, static_cast<size_t>(at)) + put + line.substr(static_cast<size_t>(at));
    };
    const Case cases[] = {
        {"typed at a piece's end", piece, type("ab"), split(piece, "ab")},
        {"Enter at a piece's edge", piece, type("\n"), split(piece, "\n")},
        {"Backspace after a piece's edge", piece, key(Qt::Key_Backspace), cut(piece - 1, 1)},
        {"Delete before a piece's edge", piece - 1, key(Qt::Key_Delete), cut(piece - 1, 1)},
        {"a long line pasted into a piece", inPiece,
         [&](HWND w, QPlainTextEdit*) { WinTestPasteText(w, pasted.c_str()); }, split(inPiece, pasted)},
        {"a selection across pieces replaced", 0,
         [&](HWND w, QPlainTextEdit*) {
             // Replaces the cursor set by the loop with a selection over more than one piece's
             // edge, and pumps so that the editor has it before the key comes.
             WinSendMsg(w, MLM_SETSEL, MPFROMLONG(charStart(4000)), MPFROMLONG(charStart(9000)));
             pump();
             WinTestTypeText(w, "Z");
         },
         line.substr(0, static_cast<size_t>(charStart(4000))) + "Z" +
             line.substr(static_cast<size_t>(charStart(9000)))},
        {"lines pasted into a piece", inPiece,
         [&](HWND w, QPlainTextEdit*) { WinTestPasteText(w, ("one\ntwo\n" + pasted + "\n").c_str()); },
         split(inPiece, "one\ntwo\n" + pasted + "\n")},
        {"all of it replaced", 0,
         [](HWND w, QPlainTextEdit* e) {
             e->selectAll();
             WinTestTypeText(w, "new");
         },
         "new"},
    };
    ULONG id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h = edit(0, line, id++);
        WinSendMsg(h, MLM_SETWRAP, MPFROMLONG(FALSE), 0);
        WinSendMsg(h, MLM_SETSEL, MPFROMLONG(c.at), MPFROMLONG(c.at));
        WinSetFocus(HWND_DESKTOP, h);
        // Asks for the editor outright, because the actions need its pointer before the queue has
        // been served.
        editor = pmqt::mleEditor(h, true);
        ASSERT_NE(editor, nullptr);
        pump();
        c.act(h, editor);
        pump();
        const std::string now = wholeText(h);
        // The sizes and the first differing byte are printed in place of the texts. The
        // four-iterator mismatch stops at the shorter one, so a missing tail is reported at its
        // start.
        EXPECT_TRUE(now == c.want)
            << now.size() << " bytes, " << c.want.size() << " wanted, from byte "
            << (std::mismatch(now.begin(), now.end(), c.want.begin(), c.want.end()).first - now.begin());
        editor->undo();
        pump();
        // An upper bound is enough: for "ab" typed at an edge want has no line break, so a single
        // one after the undo would be a piece's edge that leaked into the model.
        EXPECT_LE(std::ranges::count(wholeText(h), '\n'), std::ranges::count(c.want, '\n'))
            << "undo brings no piece's edge back as a line break";
        // Changes the model by message, past the editor, which has to follow even right after an
        // undo.
        WinSendMsg(h, MLM_INSERT, MPFROMP("+"), 0);
        pump();
        // toPlainText() gives a "\n" for each block, piece edges included, so line breaks are
        // taken out on both sides and the remaining bytes are compared.
        EXPECT_EQ(editor->toPlainText().remove(QChar('\n')).toStdString(), [&] {
            std::string shown = wholeText(h);
            std::erase(shown, '\n');
            return shown;
        }()) << "the editor shows what the model holds";
        WinDestroyWindow(h);
    }
}

} // namespace
