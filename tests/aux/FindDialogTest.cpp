// The find dialog on real notes: one note or all, with and without case, Find Next to the end,
// "Not Found", and its place and check boxes kept by Dismiss.
#include "aux/FindDialog.h"
#include "aux/NewNoteWindow.h"
#include "aux/NoteListWindow.h"
#include "core/ProfileRoutines.h"
#include "core/ServerReply.h"
#include "protocol/ControlBlock.h"

#include "tests/note/NoteFixture.h"
#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using Span = std::pair<LONG, LONG>;

// The fixture has the same name as the global dialog handle. Inside the class the plain name means
// the class, so the handle is always written ::FindDialog.
class FindDialog : public NoteFixture {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        WinTestSetMessageBoxAnswers({});
    }
    void TearDown() override {
        // Tests may leave the dialog open. It goes before the notes and the list do, and the
        // handle is cleared so that the next test does not start with a dead window.
        WinDestroyWindow(::FindDialog);
        ::FindDialog = NULLHANDLE;
        DisposeNotesList();
        NoteFixture::TearDown();
    }

    // Opens the dialog through the note's own command, so from becomes the origin note of a search
    // limited to one note. When the dialog already exists the same handle comes back.
    HWND open(const NoteRecord* from) {
        command(from, IDM_FIND);
        return ::FindDialog;
    }

    // Only fills in the controls; nothing is searched until a button is pressed.
    static void ask(HWND dialog, const std::string& text, bool allNotes, bool ignoreCase) {
        WinSetDlgItemText(dialog, FIND_TEXT, text.c_str());
        WinSendDlgItemMsg(dialog, FIND_ALL_NOTES, BM_SETCHECK, MPFROMSHORT(allNotes), 0);
        WinSendDlgItemMsg(dialog, FIND_IGNORE_CASE, BM_SETCHECK, MPFROMSHORT(ignoreCase), 0);
    }

    // Sent rather than posted, so the dialog's handler has run when this returns. Whatever the
    // handler itself posts still needs drainQueue.
    static void press(HWND dialog, USHORT button) {
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(button), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }

    // The lower and the higher end of the selection, as offsets into the text; the upper one lies
    // just past the last selected character.
    static Span selection(const NoteRecord* note) {
        return {LONGFROMMR(WinSendMsg(note->EditWindow, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MINSEL), 0)),
                LONGFROMMR(WinSendMsg(note->EditWindow, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL), 0))};
    }

    // Counts the boxes logged since the last WinTestResetHooks and checks each of them on the way,
    // so a box with another title, text or style fails the test even when the count is right.
    static size_t notFoundBoxes() {
        size_t boxes = 0;
        for (const TestShownWindow& shown : WinTestShownLog()) {
            EXPECT_EQ(shown.title, "Not Found");
            EXPECT_EQ(shown.text, "Could not find the search text.");
            EXPECT_EQ(shown.style, MB_OK | MB_ERROR | MB_MOVEABLE);
            ++boxes;
        }
        return boxes;
    }
};

TEST_F(FindDialog, AFreshProfileChecksBothBoxesAndLimitsTheText) {
    const HWND dialog = open(build(1));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, FIND_ALL_NOTES, BM_QUERYCHECK, 0, 0)), 1);
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, FIND_IGNORE_CASE, BM_QUERYCHECK, 0, 0)), 1);
    EXPECT_EQ(FindOriginNote, 1);
}

// Each case runs in the same dialog with the same notes. The origin is note 1, whose text lacks
// "abc", so the search limited to one note finds nothing although notes 2 and 5 would match.
TEST_F(FindDialog, SearchesOneNoteOrAllWithAndWithoutCase) {
    const auto notes = build({1, 2, 3, 5});
    type(notes[0], "nothing here");
    type(notes[1], "xABCx");
    type(notes[2], "Größe über ÄPFEL");
    type(notes[3], "and abc too");
    const HWND dialog = open(notes[0]);
    const std::string longest(FindTextLimit, 'x');
    const struct {
        const char* name;
        const char* text;
        bool allNotes, ignoreCase;
        std::vector<LONG> hits;
    } cases[] = {
        {"all, ignoring case", "abc", true, true, {2, 5}},
        {"all, with case", "abc", true, false, {5}},
        {"umlauts folded", "äpfel", true, true, {3}},
        {"umlauts with case", "äpfel", true, false, {}},
        {"only the note of the command", "abc", false, true, {}},
        {"empty text", "", true, true, {}},
        {"a text of the whole limit", longest.c_str(), true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the log of shown boxes, so that notFoundBoxes counts those of this case alone.
        // The reset also drops the message box answers, hence they are set again.
        WinTestResetHooks();
        WinTestSetMessageBoxAnswers({});
        ask(dialog, c.text, c.allNotes, c.ignoreCase);
        press(dialog, FIND_FIRST);
        std::vector<LONG> shown;
        // Visibility stands for being a hit: the search shows the notes it finds. That is why
        // every case ends by hiding all notes again.
        for (const NoteRecord* note : notes)
            if (WinIsWindowVisible(note->FrameWindow)) shown.push_back(note->NoteNumber);
        EXPECT_EQ(shown, c.hits);
        EXPECT_EQ(notFoundBoxes(), c.hits.empty() ? 1u : 0u);
        for (const NoteRecord* note : notes)
            WinShowWindow(note->FrameWindow, FALSE);
    }
}

TEST_F(FindDialog, HitsComeForwardWithTheMatchSelectedAndTheLastOnTop) {
    const auto notes = build({1, 2, 5});
    type(notes[1], "one Needle");
    type(notes[2], "a needle and a needle");
    // Find is pressed once before the test has set any text; the real search follows in the same
    // dialog.
    press(open(notes[0]), FIND_FIRST);
    ask(::FindDialog, "needle", true, true);
    press(::FindDialog, FIND_FIRST);
    // "one " is four characters long, so Needle covers 4 to 10. In note 5 the first match, 2 to 8,
    // is selected and not the second one at 15.
    EXPECT_EQ(selection(notes[1]), Span(4, 10));
    EXPECT_EQ(selection(notes[2]), Span(2, 8));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), notes[2]->EditWindow);
    EXPECT_FALSE(WinIsWindowVisible(notes[0]->FrameWindow));
}

TEST_F(FindDialog, FindNextGoesOnAfterEachMatchToTheEndWithoutWrapping) {
    NoteRecord* note = build(1);
    type(note, "one two one two one");
    const HWND dialog = open(note);
    ask(dialog, "ONE", false, true);
    press(dialog, FIND_FIRST);
    EXPECT_EQ(selection(note), Span(0, 3));
    // The text has "one" at 0, 8 and 16. Find took the first, so two presses of Find Next reach
    // the others and the third finds nothing.
    for (LONG at : {8, 16}) {
        press(dialog, FIND_NEXT);
        EXPECT_EQ(selection(note), Span(at, at + 3));
    }
    EXPECT_EQ(notFoundBoxes(), 0u);
    press(dialog, FIND_NEXT);
    EXPECT_EQ(notFoundBoxes(), 1u);
    EXPECT_EQ(selection(note), Span(16, 19)) << "the last match stays selected";
    press(dialog, FIND_FIRST);
    EXPECT_EQ(selection(note), Span(0, 3)) << "Find starts at the beginning again";
}

TEST_F(FindDialog, WithoutTheListDismissOnlyHidesAndTheSameDialogComesBack) {
    NoteRecord* note = build(1);
    const HWND dialog = open(note);
    ask(dialog, "kept", false, false);
    press(dialog, DID_CANCEL);
    drainQueue();
    EXPECT_FALSE(WinIsWindowVisible(dialog));
    // The default passed is true, so reading false proves that Dismiss really stored the value.
    EXPECT_EQ(ReadYesNo(Profile, GlobalApp, "FindAllNotes", true), false);
    EXPECT_EQ(ReadYesNo(Profile, GlobalApp, "FindIgnoreCase", true), false);
    EXPECT_EQ(open(note), dialog);
    EXPECT_TRUE(WinIsWindowVisible(dialog));
    EXPECT_EQ(windowText(WinWindowFromID(dialog, FIND_TEXT)), "kept");
}

TEST_F(FindDialog, TheListDestroysTheDismissedDialogAndTheNextOneHasItsStoredState) {
    NoteRecord* note = build(1);
    // The existence of the notes list is what makes Dismiss destroy the dialog here instead of
    // hiding it.
    FillNotesList();
    HWND dialog = open(note);
    WinSetWindowPos(dialog, NULLHANDLE, 40, 50, 0, 0, SWP_MOVE);
    ask(dialog, "", false, true);
    press(dialog, DID_CANCEL);
    drainQueue();
    EXPECT_FALSE(WinIsWindow(AnchorBlock, dialog));
    EXPECT_EQ(::FindDialog, NULLHANDLE);
    dialog = open(note);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(position(dialog).x, 40);
    EXPECT_EQ(position(dialog).y, 50);
    // A fresh profile would check this box, so an unchecked one can only come from the stored
    // state.
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, FIND_ALL_NOTES, BM_QUERYCHECK, 0, 0)), 0);
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, FIND_IGNORE_CASE, BM_QUERYCHECK, 0, 0)), 1);
}

// Looks at the boxes while one is up: counts the "Not Found" boxes on the screen, answers the top
// one with Esc, and comes back until none is left.
struct BoxWatch {
    // The highest number of boxes seen at one time; the test sets it to 0 before the watch starts.
    static inline size_t most = 0;
    // One pass per WM_USER: count, remember the maximum, dismiss one box, post the next pass. It
    // ends by itself when a pass finds no box. Being a window procedure, it is reached by the
    // message loop that runs while a box is up.
    static MRESULT proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (msg != WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        size_t boxes = 0;
        for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
            char title[32] = {};
            WinQueryWindowText(w, sizeof title, title);
            if (WinIsWindowVisible(w) && std::string(title) == "Not Found") ++boxes;
        }
        // Taken before Esc is sent, since a stacked box would be gone from the count afterwards.
        most = std::max(most, boxes);
        if (boxes == 0) return 0;
        WinSendMsg(WinQueryFocus(HWND_DESKTOP), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 0),
                   MPFROM2SHORT(0, VK_ESC));
        WinPostMsg(hwnd, WM_USER, 0, 0);
        return 0;
    }
};

// Find and Find Next pressed again while "Not Found" is up (the user's clicks, or keys that reach
// the dialog) stack no second box; after the box the keyboard is back in the dialog.
TEST_F(FindDialog, OneNotFoundBoxAtATime) {
    // No WinTestSetMessageBoxAnswers follows this reset: the box must really come up on the screen
    // for BoxWatch to count it.
    WinTestResetHooks();
    type(build(1), "nothing to see");
    const HWND dialog = open(GetNote(1));
    ask(dialog, "needle", true, true);
    WinRegisterClass(AnchorBlock, "BoxWatch", BoxWatch::proc, 0, 0);
    const HWND watch = WinCreateWindow(HWND_OBJECT, "BoxWatch", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                                       nullptr, nullptr);
    BoxWatch::most = 0;
    const HWND findButton = WinWindowFromID(dialog, FIND_FIRST);
    WinSetFocus(HWND_DESKTOP, findButton);
    // Posted before the search starts, so both wait in the queue until the box's message loop
    // delivers them. The watch's message is posted last and therefore counts after both repeated
    // presses were handled.
    for (USHORT again : {FIND_FIRST, FIND_NEXT})
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(again), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    WinPostMsg(watch, WM_USER, 0, 0);
    EXPECT_EQ(FindInNotes(dialog, false), 0);
    drainQueue();
    EXPECT_EQ(BoxWatch::most, 1u);
    // The button had the focus before the search, so this shows that the focus returned to the
    // very same control.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), findButton);
    EXPECT_TRUE(WinIsWindowEnabled(dialog));
    WinDestroyWindow(watch);
}

// The server holds ServerMutex while it waits for the window thread to create a note: the search
// waits for the mutex serving that hand-over, so neither waits for ever.
TEST_F(FindDialog, TheSearchServesAHandOverWhileItWaitsForTheServer) {
    NoteRecord* note = build(1);
    type(note, "a needle");
    NewNoteWindowObject = MakeObject<NewNoteWindow>();
    HEV held = NULLHANDLE;
    DosCreateEventSem(nullptr, &held, 0, FALSE);
    std::atomic<bool> answered{false};
    // Plays the server: takes the mutex, hands note 7 to the window thread and keeps the mutex
    // until the reply arrives. If the search blocked without serving messages, the wait would run
    // out after 20 seconds and answered would stay false.
    std::thread server([&] {
        DosRequestMutexSem(ServerMutex, SEM_INDEFINITE_WAIT);
        BeginHandOver();
        WinPostMsg(NewNoteWindowObject->FrameWindow, WMU_CREATENOTE, MPFROMLONG(7), 0);
        DosPostEventSem(held);
        answered = DosWaitEventSem(ReplyEvent, 20000) == NO_ERROR;
        DosReleaseMutexSem(ServerMutex);
    });
    // The search may start only once the other thread owns the mutex and has posted its message;
    // otherwise it could get the mutex at once and test nothing.
    DosWaitEventSem(held, SEM_INDEFINITE_WAIT);
    const HWND dialog = open(note);
    ask(dialog, "needle", true, true);
    EXPECT_EQ(FindInNotes(dialog, false), 1);
    // Joined before answered is read and before the semaphore and the window the thread uses are
    // disposed of.
    server.join();
    EXPECT_TRUE(answered) << "the hand-over was served during the wait";
    EXPECT_TRUE(NoteExists(7));
    DosCloseEventSem(held);
    DisposeObject(NewNoteWindowObject);
    NewNoteWindowObject = nullptr;
}

} // namespace

namespace {

// Find All fills the list's filter, case ignored even with Ignore Case off, and brings the list
// forward; it is offered only while there is a notes list.
TEST_F(FindDialog, FindAllShowsEveryMatchInTheListOnlyWhileThereIsOne) {
    std::vector<NoteRecord*> notes = build({1, 2, 3});
    type(notes[0], "Alpha");
    type(notes[1], "beta");
    type(notes[2], "ALPHABET");
    HWND dialog = open(notes[0]);
    EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(dialog, FIND_ALL)));
    // The message goes straight to the dialog, past the disabled button, so the command itself
    // must also do nothing without a list.
    press(dialog, FIND_ALL);
    EXPECT_EQ(TheNoteList(), nullptr);

    FillNotesList();
    dialog = open(notes[1]);
    ASSERT_TRUE(WinIsWindowEnabled(WinWindowFromID(dialog, FIND_ALL)));
    // Hidden first, so that the list being visible at the end is the work of Find All.
    WinShowWindow(TheNoteList()->FrameWindow, FALSE);
    // Both boxes are off and the origin is note 2, which has no match. Notes 1 and 3 are still
    // listed, so neither the one-note limit nor the case setting applies to Find All.
    ask(dialog, "alpha", false, false);
    press(dialog, FIND_ALL);
    const NoteListWindow* list = TheNoteList();
    EXPECT_EQ(list->Filter(), "alpha");
    EXPECT_EQ(list->ShownNotes(), (std::vector<LONG>{1, 3}));
    EXPECT_TRUE(WinIsWindowVisible(list->FrameWindow));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list->ListBox);
    EXPECT_EQ(notFoundBoxes(), 0u);
}

} // namespace
