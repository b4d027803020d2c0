// A note's names and headline, its title bar off and on, and fitting its frame to its text.
#include "note/NoteAppearance.h"
#include "platform/gpi/Gpi.h"
#include "tests/note/NoteFixture.h"

#include <algorithm>

namespace {

using NoteAppearance = NoteFixture;

// The count is in units, not bytes, so a two-byte unit repeated 30 times gives 60 bytes.
std::string repeat(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

// The control answers as one that reports lines without length or exports nothing.
MRESULT StuckLines(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Only these two messages are answered with 0. Everything else still reaches OldEditProc, so
    // the control keeps its text and works as usual while it claims to have no lines.
    if (msg == MLM_QUERYFORMATLINELENGTH || msg == MLM_EXPORT) return 0;
    return OldEditProc(hwnd, msg, mp1, mp2);
}

} // namespace

// The number is written as it is, whether it has two digits or four. NoteName also takes a bare
// number, so the last check needs no note 9999 in the table.
TEST_F(NoteAppearance, NamesCarryTheNumberWithoutPadding) {
    const NoteRecord* note = build(12);
    EXPECT_EQ(NoteName(*note), "Note 12");
    EXPECT_EQ(NoteFileName(*note), "NOTE12");
    EXPECT_EQ(NoteAppName(*note), "NOTE12");
    EXPECT_EQ(NoteName(9999), "Note 9999");
}

// The limit counts the name, the separator and the opening quote, but not the closing quote. For
// note 1 that prefix is 10 bytes, which leaves 39 for text. Note 12 has 38 left and note 9999 has
// 36. With two-byte characters note 1 stops at 10 + 19 * 2 = 48 bytes, as a twentieth would end at
// 50. Without headline mode a line break becomes two spaces. In headline mode the text ends at the
// first break, so a leading break leaves empty quotes, while a note without text gets no quotes at
// all.
TEST_F(NoteAppearance, TheHeadlineIsTheNameAndTheTextCutTo49Bytes) {
    struct Case {
        LONG number;
        std::string text;
        bool headlineMode;
        std::string headline;
    } const cases[] = {
        {1, "", false, "Note 1"},
        {1, repeat("x", 60), false, "Note 1 - \"" + repeat("x", 39) + "\""},
        {12, repeat("x", 60), false, "Note 12 - \"" + repeat("x", 38) + "\""},
        {9999, repeat("x", 60), false, "Note 9999 - \"" + repeat("x", 36) + "\""},
        // Two-byte and three-byte characters: the cut never falls inside one.
        {1, repeat("\xC3\xA4", 30), false, "Note 1 - \"" + repeat("\xC3\xA4", 19) + "\""},
        {1, repeat("\xE2\x82\xAC", 20), false, "Note 1 - \"" + repeat("\xE2\x82\xAC", 13) + "\""},
        {12, repeat("\xE2\x82\xAC", 20), false, "Note 12 - \"" + repeat("\xE2\x82\xAC", 12) + "\""},
        {1, "ab\ncd\nef", false, "Note 1 - \"ab  cd  ef\""},
        {1, "ab\ncd", true, "Note 1 - \"ab\""},
        {1, "\nxyz", true, "Note 1 - \"\""},
        {1, " ", false, "Note 1 - \" \""},
    };
    // Several cases use the same note number, so each one must discard its note before the next
    // can build its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FirstLineIsHeadline = c.headlineMode;
        NoteRecord* note = build(c.number);
        type(note, c.text);
        EXPECT_EQ(NoteHeadline(*note), c.headline);
        // NoteHeadline only computes the string. UpdateTitle is what puts it on the frame, so both
        // are checked against the same expectation.
        UpdateTitle(*note);
        EXPECT_EQ(windowText(note->FrameWindow), c.headline);
        discardNotes();
    }
}

// The five bytes are two letters, two bytes that can't occur in UTF-8 and a lead byte with nothing
// after it. They go in through the control's import buffer instead of the fixture's typing helper.
TEST_F(NoteAppearance, BytesThatAreNotUtf8AreShownReplacedAndTheHeadlineStaysValid) {
    NoteRecord* note = build(1);
    const std::string bytes = "ok\xFF\xFE\xC3";
    IPT at = 0;
    // The buffer has to be set before MLM_IMPORT, which copies from it. The import takes its
    // insertion point by pointer, here offset 0 in an empty control.
    WinSendMsg(note->EditWindow, MLM_SETIMPORTEXPORT, MPFROMP(bytes.data()), MPFROMULONG(bytes.size()));
    WinSendMsg(note->EditWindow, MLM_IMPORT, MPFROMP(&at), MPFROMULONG(bytes.size()));
    const std::string shown = windowText(note->EditWindow);
    EXPECT_EQ(shown.substr(0, 2), "ok");
    // These three bytes are U+FFFD, the replacement character, in UTF-8.
    EXPECT_NE(shown.find("\xEF\xBF\xBD"), std::string::npos) << "replaced, not dropped";
    // The headline quotes what the control shows, not the bytes imported. The text is far below
    // the 49-byte limit, so no cut interferes with the comparison.
    EXPECT_EQ(NoteHeadline(*note), "Note 1 - \"" + shown + "\"");
}

// Even an explicit UpdateTitle leaves the typed text out of the title while this setting is off.
TEST_F(NoteAppearance, WithoutChangeWindowTextTheTitleStaysTheName) {
    ChangeWindowText = false;
    NoteRecord* note = build(4);
    type(note, "hello");
    UpdateTitle(*note);
    EXPECT_EQ(windowText(note->FrameWindow), "Note 4");
}

TEST_F(NoteAppearance, TheTitleBarGoesAndComesBackWithTheSameControls) {
    NoteRecord* note = build(1);
    type(note, "keep me stored");
    // Made on another day than today: the note's saves write back the date it keeps.
    note->setCreationDate("12/20/2026");
    PrfWriteProfileString(Profile, "NOTE1", "CreationDate", "12/20/2026");
    ChangeWindowText = false;
    const HWND controls[] = {note->TitleBarWindow, note->MinMaxWindow, note->SysMenuWindow};
    const SWP withBar = position(note->EditWindow);

    EXPECT_EQ(command(note, IDM_TITLEBAR), 0u);
    EXPECT_FALSE(note->HasTitleBar());
    EXPECT_FALSE(checked(note->NoteMenu, IDM_TITLEBAR));
    for (HWND control : controls)
        EXPECT_EQ(WinQueryWindow(control, QW_PARENT), HWND_OBJECT);
    const SWP withoutBar = position(note->EditWindow);
    EXPECT_GT(withoutBar.cy, withBar.cy) << "the edit control takes the title bar's row";
    EXPECT_EQ(withoutBar.cx, withBar.cx);
    char stored[8] = {};
    PrfQueryProfileString(Profile, "NOTE1", "TitleBar", "", stored, sizeof stored);
    EXPECT_STREQ(stored, "NO");

    EXPECT_EQ(command(note, IDM_TITLEBAR), 0u);
    EXPECT_TRUE(note->HasTitleBar());
    EXPECT_TRUE(checked(note->NoteMenu, IDM_TITLEBAR));
    EXPECT_EQ(WinWindowFromID(note->FrameWindow, FID_TITLEBAR), controls[0]);
    EXPECT_EQ(WinWindowFromID(note->FrameWindow, FID_MINMAX), controls[1]);
    EXPECT_EQ(WinWindowFromID(note->FrameWindow, FID_SYSMENU), controls[2]);
    EXPECT_EQ(position(note->EditWindow).cy, withBar.cy);
    // The active note shows its creation date, even with ChangeWindowText off.
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), note->FrameWindow);
    EXPECT_EQ(windowText(note->FrameWindow), "Note 1 - Created 12/20/2026");
    PrfQueryProfileString(Profile, "NOTE1", "TitleBar", "", stored, sizeof stored);
    EXPECT_STREQ(stored, "YES");
}

// The width is the widest line plus 12, and the height is 8 plus, for each line, the line height
// and 2. With a line height of 16, two lines would give 8 + 2 * 18 = 44. An empty note has no
// lines, which leaves width 0 and height 8.
TEST_F(NoteAppearance, TextIsMeasuredLineByLineInTheNotesFont) {
    NoteRecord* note = build(1);
    EXPECT_EQ(MeasureText(*note).width, 0);
    EXPECT_EQ(MeasureText(*note).height, 8);

    type(note, "Wide line here\nab");
    const HPS ps = WinGetPS(note->EditWindow);
    POINTL wide[TXTBOX_COUNT] = {}, narrow[TXTBOX_COUNT] = {};
    GpiQueryTextBox(ps, 14, "Wide line here", TXTBOX_COUNT, wide);
    GpiQueryTextBox(ps, 2, "ab", TXTBOX_COUNT, narrow);
    WinReleasePS(ps);
    // The text box has its origin at the baseline and y grows upward, so top minus bottom is the
    // full line height, descenders included.
    const LONG lineHeight = wide[TXTBOX_TOPLEFT].y - wide[TXTBOX_BOTTOMLEFT].y;
    ASSERT_GT(lineHeight, 0);
    const TextExtent extent = MeasureText(*note);
    EXPECT_EQ(extent.width, wide[TXTBOX_CONCAT].x + 12);
    EXPECT_EQ(extent.height, 8 + 2 * (lineHeight + 2));

    // A bigger font measures bigger: the presentation space carries the note's own font.
    const char font[] = "24.Helv";
    // The size passed includes the terminating zero of the font string.
    WinSetPresParam(note->EditWindow, PP_FONTNAMESIZE, sizeof font, font);
    EXPECT_GT(MeasureText(*note).width, extent.width);
}

// A reported length of 0 must end the walk over the lines, otherwise it could never advance past
// the first one. The result is then the same as for an empty note.
TEST_F(NoteAppearance, MeasuringStopsWhenTheControlReportsNoLine) {
    NoteRecord* note = build(1);
    type(note, "one\ntwo");
    // The subclass goes on after the typing, so the control really holds two lines that
    // MeasureText doesn't get to see.
    WinSubclassWindow(note->EditWindow, StuckLines);
    const TextExtent extent = MeasureText(*note);
    EXPECT_EQ(extent.width, 0);
    EXPECT_EQ(extent.height, 8);
}

// A note with a scroll bar gives its text the same room as one without: the bar comes on top.
TEST_F(NoteAppearance, BestSizeLeavesTheTextItsRoomBesideTheScrollBar) {
    const LONG bar = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    ASSERT_GT(bar, 0);
    for (const bool scrollBar : {false, true}) {
        SCOPED_TRACE(scrollBar ? "with a scroll bar" : "without");
        NotesHaveScrollbar = scrollBar;
        NoteRecord* note = build(1);
        ASSERT_EQ((WinQueryWindowULong(note->EditWindow, QWL_STYLE) & MLS_VSCROLL) != 0, scrollBar);
        type(note, "A line of some length\nand another");
        const TextExtent text = MeasureText(*note);
        command(note, IDM_BESTSIZE);
        EXPECT_EQ(position(note->EditWindow).cx, text.width + (scrollBar ? bar : 0));
        discardNotes();
    }
    NotesHaveScrollbar = false;
}

// The cases push the frame over the right and top edges, start it left of the desktop and give it
// text too wide for the desktop. The origin is at the bottom left, so growing in height means
// growing upward.
TEST_F(NoteAppearance, BestSizeFitsTheTextAndKeepsTheFrameOnTheDesktop) {
    const SWP desktop = position(HWND_DESKTOP);
    struct Case {
        const char* what;
        LONG x, y;
        std::string text;
    } const cases[] = {
        {"in the middle", 100, 100, "Hello"},
        {"at the right edge", desktop.cx - 40, 100, "A line that grows the note"},
        {"at the top edge", 100, desktop.cy - 30, "one\ntwo\nthree\nfour"},
        {"left of the desktop", -30, 100, "short"},
        {"wider than the desktop", 10, 10, repeat("W", 1500)},
        {"empty", 200, 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoteRecord* note = build(1);
        type(note, c.text);
        WinSetWindowPos(note->FrameWindow, NULLHANDLE, c.x, c.y, 300, 200, SWP_MOVE | SWP_SIZE);
        // Both positions are taken before the command runs, because the expected size is built
        // from the old difference between frame and edit control.
        const SWP before = position(note->FrameWindow), edit = position(note->EditWindow);
        const TextExtent text = MeasureText(*note);
        EXPECT_EQ(command(note, IDM_BESTSIZE), 0u);
        const SWP after = position(note->FrameWindow);
        // The frame changes by as much as the edit control has to. With a frame of 300, an edit
        // control of 290 and text of 60, the new width is 300 + 60 - 290 = 70. The desktop size
        // caps it.
        const LONG cx = std::min(before.cx + text.width - edit.cx, desktop.cx);
        const LONG cy = std::min(before.cy + text.height - edit.cy, desktop.cy);
        // The frame keeps to its minimum size: its borders and title-bar controls.
        TRACKINFO track{};
        WinSendMsg(note->FrameWindow, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), MPFROMP(&track));
        EXPECT_EQ(after.cx, std::max(cx, track.ptlMinTrackSize.x));
        EXPECT_EQ(after.cy, std::max(cy, track.ptlMinTrackSize.y));
        // The frame moves only when it would cross the right edge, and then just far enough to
        // touch it. The text wider than the desktop starts at x = 10 and so ends at 0, while the
        // note at x = -30 stays where it is.
        EXPECT_EQ(after.x, c.x + cx > desktop.cx ? desktop.cx - cx : c.x);
        EXPECT_EQ(after.y, c.y + cy > desktop.cy ? desktop.cy - cy : c.y);
        EXPECT_LE(after.x + after.cx, desktop.cx);
        EXPECT_LE(after.y + after.cy, desktop.cy);
        // The edit control follows the frame through the client's WM_SIZE.
        EXPECT_EQ(position(note->EditWindow).cx, after.cx - (before.cx - edit.cx));
        discardNotes();
    }
}
