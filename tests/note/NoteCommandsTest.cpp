// The note commands as WM_COMMAND reaching a note: new note with its number and its place,
// the note limit, word wrap, hiding and showing, exit, and the commands of other windows.
#include "note/NoteCommands.h"
#include "core/NotesListLink.h"
#include "note/NoteAppearance.h"
#include "tests/note/NoteFixture.h"

namespace {

using NoteCommands = NoteFixture;

// Stands in for the notes list and writes each call it receives as a string, so that one
// comparison checks the calls, their arguments and their order.
class FakeNotesList : public WindowObject, public NotesListLink {
public:
    MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override {
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    void AddNoteLine(LONG n, const std::string& text) override {
        log.push_back("add " + std::to_string(n) + " " + text);
    }
    // Not logged, so changes to an existing line don't show up in the expected lists.
    void SetNoteLine(LONG, const std::string&) override {}
    void RemoveNoteLine(LONG n) override { log.push_back("remove " + std::to_string(n)); }
    void SaveNotesListState() override { log.push_back("save"); }
    void PresentNotesList() override { log.push_back("present"); }
    std::vector<std::string> log;
};

} // namespace

// Numbers 1, 2 and 4 are taken, so the first new note fills the gap at 3 and the second goes to 5,
// which also raises MaxNoteNumber. Each new note is announced to the list once, with its number
// and name.
TEST_F(NoteCommands, NewNoteTakesTheLowestFreeNumberAndSitsCascadedBelowRight) {
    std::vector<NoteRecord*> notes = build({1, 2, 4});
    WinSetWindowPos(notes[1]->FrameWindow, NULLHANDLE, 300, 400, 250, 180, SWP_MOVE | SWP_SIZE);
    FakeNotesList list;
    // The list lives on the stack of this test, so the global pointer has to be cleared before the
    // test returns.
    NoteListWindowObject = &list;
    EXPECT_EQ(command(notes[1], IDM_NEWNOTE), 3u);
    EXPECT_EQ(command(notes[1], IDM_NEWNOTE), 5u);
    NoteListWindowObject = nullptr;
    EXPECT_EQ(MaxNoteNumber, 5);
    EXPECT_EQ(NoteCount, 5);
    EXPECT_EQ(list.log, (std::vector<std::string>{"add 3 Note 3", "add 5 Note 5"}));
    const NoteRecord* made = GetNote(3);
    const SWP at = position(made->FrameWindow);
    // The place comes from note 2, where the command was given: 300 + 10 and 400 - 10, with y
    // growing upward, so a smaller y is lower. The size is copied unchanged.
    EXPECT_EQ(std::vector<LONG>({at.x, at.y, at.cx, at.cy}), std::vector<LONG>({310, 390, 250, 180}));
    EXPECT_TRUE(WinIsWindowVisible(made->FrameWindow));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), GetNote(5)->EditWindow);
    // A timeout of 0 makes the request return at once instead of waiting. The release below pairs
    // with it.
    EXPECT_EQ(DosRequestMutexSem(NotesMutex, 0), NO_ERROR) << "released again";
    DosReleaseMutexSem(NotesMutex);
}

// The step is 10 on a desktop of 1000 by 800. From x = 789 the new right edge would be 799 + 200 =
// 999, so the step goes left to 779. From 788 it would be 998, which is accepted. Below the
// bottom, y = 5 would become -5 and turns into 15, but a y of exactly 0 stays. A left edge that is
// still negative after stepping back becomes 0, and a note too high is put at 800 - 150 - 1 = 649.
TEST_F(NoteCommands, CascadingStepsBackAtTheRightAndBottomEdges) {
    struct Case {
        const char* what;
        LONG x, y, cx, cy;
        LONG newX, newY;
    } const cases[] = {
        {"in the middle", 100, 300, 200, 150, 110, 290},
        {"reaching the right edge", 789, 300, 200, 150, 779, 290},
        {"just clear of the right edge", 788, 300, 200, 150, 798, 290},
        {"below the bottom edge", 100, 5, 200, 150, 110, 15},
        {"on the bottom edge", 100, 10, 200, 150, 110, 0},
        {"wider than the desktop", -20, 300, 1200, 150, 0, 290},
        {"above the top", 100, 700, 200, 150, 110, 649},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SWP from{};
        from.x = c.x, from.y = c.y, from.cx = c.cx, from.cy = c.cy;
        const POINTL at = CascadedPosition(from, 10, 1000, 800);
        EXPECT_EQ(at.x, c.newX);
        EXPECT_EQ(at.y, c.newY);
    }
}

// The limit is checked against NoteCount, so raising the counter is enough and no 9999 notes have
// to be built.
TEST_F(NoteCommands, AtTheLimitNewNoteRefusesAndChangesNothing) {
    NoteRecord* note = build(1);
    NoteCount = NoteNumberLimit;
    // The answer is queued before the command, since the message box is shown while the command is
    // being handled.
    WinTestSetMessageBoxAnswers({MBID_OK});
    EXPECT_EQ(command(note, IDM_NEWNOTE), 0u);
    // The counter goes back to the one note that really exists before anything else relies on it.
    NoteCount = 1;
    EXPECT_EQ(MaxNoteNumber, 1);
    EXPECT_FALSE(NoteExists(2));
    const std::vector<TestShownWindow> shown = WinTestShownLog();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Too Many Notes");
    EXPECT_EQ(shown[0].text,
              "Sorry, there is a global limit of 9999 notes. You must delete a note before you can "
              "open another.");
    EXPECT_EQ(shown[0].style, MB_OK | MB_WARNING | MB_MOVEABLE);
}

TEST_F(NoteCommands, WordWrapTogglesTheControlTheCheckMarkAndTheStoredFlag) {
    NoteRecord* note = build(1);
    type(note, "stored");
    EXPECT_EQ(command(note, IDM_WORDWRAP), 0u);
    EXPECT_FALSE(note->WordWrap());
    EXPECT_FALSE(WinSendMsg(note->EditWindow, MLM_QUERYWRAP, 0, 0));
    EXPECT_FALSE(checked(note->NoteMenu, IDM_WORDWRAP));
    char stored[8] = {};
    PrfQueryProfileString(Profile, "NOTE1", "WordWrap", "", stored, sizeof stored);
    EXPECT_STREQ(stored, "NO");
    command(note, IDM_WORDWRAP);
    EXPECT_TRUE(WinSendMsg(note->EditWindow, MLM_QUERYWRAP, 0, 0));
    EXPECT_TRUE(checked(note->NoteMenu, IDM_WORDWRAP));
}

// The numbers have gaps at 1, 3, 4 and 6, and the raised bound adds 8 and 9, so the walk over the
// table has to skip empty slots and still reach note 7.
TEST_F(NoteCommands, HideAllButThisAndShowAllVisitEveryNote) {
    std::vector<NoteRecord*> notes = build({2, 5, 7});
    MaxNoteNumber = 9; // the bound may lie above the highest note
    // Reads the live window state on each call, in the order the notes were built.
    auto visible = [&] {
        std::vector<bool> shown;
        for (const NoteRecord* note : notes)
            shown.push_back(WinIsWindowVisible(note->FrameWindow));
        return shown;
    };
    command(notes[0], IDM_SHOWALL);
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), notes[2]->EditWindow) << "the focus ends in the highest note";
    command(notes[1], IDM_HIDEALLBUTTHIS);
    EXPECT_EQ(visible(), (std::vector<bool>{false, true, false}));
    command(notes[1], IDM_HIDE);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, false}));
    command(notes[0], IDM_SHOW);
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), notes[0]->EditWindow);
    command(notes[0], IDM_HIDEALL);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, false}));
}

// IDM_CLOSE only posts, so the note still exists when the command returns and goes when the queue
// is drained. The result of drainQueue tells the two commands apart: false after a close, true
// once the exit has ended the loop.
TEST_F(NoteCommands, CloseGoesThroughWmCloseAndExitEndsTheLoop) {
    ConfirmNoteClose = 2;
    std::vector<NoteRecord*> notes = build({1, 2});
    EXPECT_EQ(command(notes[1], IDM_CLOSE), 0u);
    EXPECT_TRUE(NoteExists(2)) << "posted, not yet handled";
    EXPECT_FALSE(drainQueue());
    EXPECT_FALSE(NoteExists(2));

    FakeNotesList list;
    NoteListWindowObject = &list;
    command(notes[0], IDM_EXIT);
    // Still handled after IDM_EXIT, because the loop doesn't end before the queue is drained.
    command(notes[0], IDM_NOTESLIST);
    NoteListWindowObject = nullptr;
    EXPECT_EQ(list.log, (std::vector<std::string>{"save", "present"}));
    EXPECT_TRUE(drainQueue());
}

TEST_F(NoteCommands, MaximiseRestoreAndUnknownCommands) {
    NoteRecord* note = build(1);
    WinShowWindow(note->FrameWindow, TRUE);
    command(note, IDM_MAXIMIZE);
    EXPECT_TRUE(WinQueryWindowULong(note->FrameWindow, QWL_STYLE) & WS_MAXIMIZED);
    command(note, IDM_RESTORE);
    EXPECT_FALSE(WinQueryWindowULong(note->FrameWindow, QWL_STYLE) & WS_MAXIMIZED);
    command(note, IDM_FIND);
    EXPECT_EQ(FindOriginNote, 1);
    // The dialog is destroyed and its global handle cleared, so no stale handle is left behind.
    WinDestroyWindow(FindDialog);
    FindDialog = NULLHANDLE;
    // These ids answer 0 like the handled commands do, and the check after the loop shows that
    // none of them hid the note.
    for (USHORT id : {IDM_NOTESLIST, IDM_HIDEALLMENU, USHORT{4}, USHORT{999}})
        EXPECT_EQ(command(note, id), 0u) << id;
    EXPECT_TRUE(WinIsWindowVisible(note->FrameWindow));
}
