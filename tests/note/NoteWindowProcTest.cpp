// A note's window procedure driven by messages: focus, close and delete with their questions,
// the pop-up menu, change tracking, the subclassed edit control and frame, the handed-over work.
#include "core/NotesListLink.h"
#include "core/ServerReply.h"
#include "note/AppearanceMenu.h"
#include "note/NoteAppearance.h"
#include "protocol/ControlBlock.h"
#include "tests/note/NoteFixture.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using NoteWindowProc = NoteFixture;

// Runs an action when its message is dispatched: inside a modal loop, say.
class Scripter : public WindowObject {
public:
    void Init() { WindowObject::Init("Scripter", "TestScripter", 0); }
    // One WM_USER runs one action. A message that finds the list empty goes to the default
    // procedure.
    MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override {
        if (msg != WM_USER || actions.empty()) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        // The action leaves the list before it runs, because it may itself call later() or enter a
        // modal loop that dispatches the next WM_USER. Running it in place would leave a reference
        // into a vector that has changed.
        std::function<void()> action = std::move(actions.front());
        actions.erase(actions.begin());
        action();
        return 0;
    }
    // The message is posted, not sent, so the action waits until some loop dispatches it. Queued
    // just before a WM_CLOSE is sent, it runs inside the loop of the question that the close
    // brings up.
    void later(std::function<void()> action) {
        actions.push_back(std::move(action));
        WinPostMsg(ClientWindow, WM_USER, 0, 0);
    }
    std::vector<std::function<void()>> actions;
};

// The message box that is up: the active window, with a Yes button.
HWND questionUp() {
    // The box is found by activation alone, so call this before anything that could activate
    // another window.
    const HWND box = WinQueryActiveWindow(HWND_DESKTOP);
    EXPECT_NE(WinWindowFromID(box, MBID_YES), NULLHANDLE) << "a question is up";
    return box;
}

// Answers it as the user would.
void answerBox(ULONG answer) {
    // Dismissing the box ends its modal loop and hands the answer to the code that asked. A test
    // has to do this from a Scripter action, since its own body is blocked inside WinSendMsg
    // meanwhile.
    WinDismissDlg(questionUp(), answer);
}

struct Box {
    std::string title;
    std::string text;
};

// Returns the boxes in the order they were shown. Tests that loop over cases call
// WinTestResetHooks after each one, so the count belongs to a single case.
std::vector<Box> boxesShown() {
    std::vector<Box> boxes;
    for (const TestShownWindow& shown : WinTestShownLog())
        boxes.push_back({shown.title, shown.text});
    return boxes;
}

// What a note and its commands did to the notes list.
class FakeNotesList : public WindowObject, public NotesListLink {
public:
    MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override {
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    void AddNoteLine(LONG n, const std::string& text) override {
        log.push_back("add " + std::to_string(n) + " " + text);
    }
    void SetNoteLine(LONG n, const std::string& text) override {
        log.push_back("set " + std::to_string(n) + " " + text);
    }
    void RemoveNoteLine(LONG n) override { log.push_back("remove " + std::to_string(n)); }
    void SaveNotesListState() override { log.push_back("save"); }
    void PresentNotesList() override { log.push_back("present"); }
    // One line per call, in call order, such as "add 1 Note 1" or "remove 1", so a test can
    // compare content and sequence at once.
    std::vector<std::string> log;
};

// Records the frame-tracking requests that reach a frame.
struct FrameWatch {
    static MRESULT proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        // The request is answered here and not passed on, because the real frame would start
        // tracking the pointer and wait for a user.
        if (msg != WM_TRACKFRAME) return frameProc(hwnd, msg, mp1, mp2);
        tracked.push_back(SHORT1FROMMP(mp1));
        return TRUE;
    }
    // Static because a window procedure is a plain function without an object. The list lasts
    // until it is cleared, so a test clears it before it expects a new result.
    static inline std::vector<USHORT> tracked;
    static inline PFNWP frameProc = nullptr;
};

constexpr const char* ConfirmText = "Do you really want to delete this note with all of its contents?";

} // namespace

TEST_F(NoteWindowProc, EveryTextChangeIsTracked) {
    NoteRecord* note = build(1);
    EXPECT_FALSE(note->TextChanged());
    type(note, "a");
    EXPECT_TRUE(note->TextChanged());
    // Resets the mark left by typing, so that the last expectation can be met by ClearText alone.
    note->textStored();
    ClearText(*note);
    EXPECT_TRUE(note->TextChanged());
}

TEST_F(NoteWindowProc, TypedTextIsSavedSoonWithoutAFocusLoss) {
    const NoteRecord* note = build(1);
    type(note, "kept");
    const std::filesystem::path file = directory / "NOTE1";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Messages are dispatched while waiting, since a save driven by the note's window needs a
    // running queue. The deadline turns a missing save into a failure after ten seconds instead of
    // a hang.
    while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline) {
        drainQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

TEST_F(NoteWindowProc, FocusShowsTheCreationDateAndItsLossTheHeadline) {
    std::vector<NoteRecord*> notes = build({1, 2});
    // Note 1's section of the profile supplies the date that the title shows on focus.
    PrfWriteProfileString(Profile, "NOTE1", "CreationDate", "12/20/2026");
    type(notes[0], "Shopping\nmilk");
    WinSetFocus(HWND_DESKTOP, notes[0]->EditWindow);
    // The list is linked only after note 1 has received the focus, so its log holds just what the
    // loss of focus reports.
    FakeNotesList list;
    NoteListWindowObject = &list;
    EXPECT_EQ(windowText(notes[0]->FrameWindow), "Note 1 - Created 12/20/2026");
    // Only two notes exist, so a stored 7 can come only from this variable being written out, not
    // from a count of the notes.
    MaxNoteNumber = 7;
    WinSetFocus(HWND_DESKTOP, notes[1]->EditWindow);
    NoteListWindowObject = nullptr;
    // The line break appears as two blanks in the headline: "Shopping\nmilk" becomes "Shopping
    // milk".
    EXPECT_EQ(windowText(notes[0]->FrameWindow), "Note 1 - \"Shopping  milk\"");
    EXPECT_EQ(list.log, (std::vector<std::string>{"set 1 Note 1 - \"Shopping  milk\""}));
    LONG stored = 0;
    ULONG size = sizeof stored;
    PrfQueryProfileData(Profile, "Memoleaf", "MaxNoteNumber", &stored, &size);
    EXPECT_EQ(stored, 7) << "the bound is written at every focus loss";
}

// With 0 even an empty note brings up the question, with 1 only a note holding any character, a
// blank or line break included, and with 2 none. Any answer but Yes keeps the note, as the
// MBID_ERROR case shows for a box that failed.
TEST_F(NoteWindowProc, TheConfirmationRulesDecideWhetherToAsk) {
    struct Case {
        LONG confirm;
        std::string text;
        std::vector<ULONG> answers;
        bool asked;
        bool deleted;
    } const cases[] = {
        {0, "", {MBID_YES}, true, true},   {0, "", {MBID_NO}, true, false},
        {1, "", {}, false, true},          {1, " ", {MBID_NO}, true, false},
        {1, "\n", {MBID_YES}, true, true}, {1, "x", {MBID_ERROR}, true, false},
        {2, "text", {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ConfirmNoteClose " + std::to_string(c.confirm) + " text '" + c.text + "'");
        ConfirmNoteClose = c.confirm;
        // Note 12 is the one closed. Note 1 stays behind so that the last-note question cannot add
        // a second box to the log.
        std::vector<NoteRecord*> notes = build({1, 12});
        type(notes[1], c.text);
        WinTestSetMessageBoxAnswers(c.answers);
        EXPECT_EQ(WinSendMsg(notes[1]->ClientWindow, WM_CLOSE, 0, 0), 0u);
        EXPECT_EQ(NoteExists(12), !c.deleted);
        EXPECT_EQ(NoteCount, c.deleted ? 1 : 2);
        const std::vector<Box> boxes = boxesShown();
        ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(boxes[0].title, "Note 12 - Confirm Delete");
            EXPECT_EQ(boxes[0].text, ConfirmText);
            EXPECT_EQ(WinTestShownLog()[0].style, MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE);
        }
        EXPECT_FALSE(drainQueue()) << "no last-note rule while a note is left";
        // Clears the shown log and the prepared answers before the next case, which counts its
        // boxes from zero.
        WinTestResetHooks();
        discardNotes();
    }
}

// Closing 6 leaves the bound at 6, as slot 6 is still taken during the trim. Closing 2 then steps
// down over the free slots 6 to 3 and stops at 2, which is itself still taken, although only note
// 1 remains afterwards.
TEST_F(NoteWindowProc, DeletingTrimsTheBoundOnlyPastNotesFreedEarlier) {
    ConfirmNoteClose = 2;
    std::vector<NoteRecord*> notes = build({1, 2, 6});
    WinSendMsg(notes[2]->ClientWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(MaxNoteNumber, 6) << "the deleted note still held its slot while trimming";
    WinSendMsg(notes[1]->ClientWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(MaxNoteNumber, 2);
    EXPECT_EQ(NoteCount, 1);
    LONG stored = 0;
    ULONG size = sizeof stored;
    PrfQueryProfileData(Profile, "Memoleaf", "MaxNoteNumber", &stored, &size);
    EXPECT_EQ(stored, 2);
}

// Rule 0 asks, and Yes ends the program while No starts an empty note. Rule 1 ends it without
// asking, and rule 2 starts the empty note without asking.
TEST_F(NoteWindowProc, TheLastNoteRuleEndsTheProgramOrStartsAnEmptyNote) {
    struct Case {
        LONG rule;
        std::vector<ULONG> answers;
        bool asked;
        bool quits;
    } const cases[] = {
        {0, {MBID_NO}, true, false},
        {0, {MBID_YES}, true, true},
        {1, {}, false, true},
        {2, {}, false, false},
    };
    ConfirmNoteClose = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE("CloseLastNote " + std::to_string(c.rule));
        CloseLastNote = c.rule;
        FakeNotesList list;
        NoteListWindowObject = &list;
        NoteRecord* only = build(1);
        // A rectangle unlike any default, so that finding it again on the new note proves it was
        // carried over from the closed one.
        WinSetWindowPos(only->FrameWindow, NULLHANDLE, 123, 234, 321, 222, SWP_MOVE | SWP_SIZE);
        // Building the note already reported it to the list. Clearing leaves only what the close
        // does.
        list.log.clear();
        WinTestSetMessageBoxAnswers(c.answers);
        WinSendMsg(only->ClientWindow, WM_CLOSE, 0, 0);
        // The link must be cut before the list goes out of scope at the end of the round, and
        // before discardNotes disposes notes that would report to it.
        NoteListWindowObject = nullptr;
        const std::vector<Box> boxes = boxesShown();
        ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(boxes[0].title, "Last Note Closed");
            EXPECT_EQ(boxes[0].text, "There are no notes left. Do you want to close the program?");
        }
        // Ending the program shows up as a WM_QUIT in the queue, which draining finds and removes
        // before the next case.
        EXPECT_EQ(drainQueue(), c.quits);
        EXPECT_EQ(NoteCount, c.quits ? 0 : 1);
        if (c.quits) {
            // The list's state is saved only on the way out. When an empty note follows, the list
            // sees the old line removed and a new one added under the same number.
            EXPECT_EQ(list.log, (std::vector<std::string>{"remove 1", "save"}));
        } else {
            ASSERT_TRUE(NoteExists(1));
            EXPECT_TRUE(WinIsWindowVisible(GetNote(1)->FrameWindow));
            const SWP again = position(GetNote(1)->FrameWindow);
            EXPECT_EQ(std::vector<LONG>({again.x, again.y, again.cx, again.cy}),
                      std::vector<LONG>({123, 234, 321, 222}))
                << "where the closed note was";
            EXPECT_EQ(list.log, (std::vector<std::string>{"remove 1", "add 1 Note 1"}));
        }
        WinTestResetHooks();
        discardNotes();
    }
}

TEST_F(NoteWindowProc, TheEmptyNoteAfterTheLastTakesTheLowestFreeNumber) {
    ConfirmNoteClose = 2;
    // Rule 0 is needed here because its question runs the modal loop in which the script can act.
    CloseLastNote = 0;
    NoteRecord* only = build(1);
    Scripter* scripter = MakeObject<Scripter>();
    // While the question is up, a drop makes note 1.
    scripter->later([] {
        // The box is fetched before the new note is made, because questionUp goes by the active
        // window. Number 1 is free again by then, so the script can take it, and the No that
        // follows has to settle for 2.
        const HWND box = questionUp();
        MakeObject<NoteWindow>(1);
        WinDismissDlg(box, MBID_NO);
    });
    WinSendMsg(only->ClientWindow, WM_CLOSE, 0, 0);
    DisposeObject(scripter);
    EXPECT_TRUE(NoteExists(1));
    EXPECT_TRUE(NoteExists(2));
    EXPECT_EQ(NoteCount, 2);
}

TEST_F(NoteWindowProc, ANoteDeletedWhileItsQuestionIsUpIsNotDeletedAgain) {
    ConfirmNoteClose = 0;
    // Rule 1 quits without asking, so if the last-note rule ran by mistake, a WM_QUIT would be
    // left in the queue for the final check.
    CloseLastNote = 1;
    std::vector<NoteRecord*> notes = build({1, 2});
    Scripter* scripter = MakeObject<Scripter>();
    const HWND keeper = notes[0]->ClientWindow;
    // The deletion of note 2 is sent to note 1's window while note 2's own question is open. The
    // Yes then returns to a close whose note is gone, and a second deletion would bring the count
    // from 1 down to 0.
    scripter->later([keeper] {
        WinSendMsg(keeper, WMU_DELETENOTE, MPFROMLONG(2), 0);
        answerBox(MBID_YES);
    });
    WinSendMsg(notes[1]->ClientWindow, WM_CLOSE, 0, 0);
    DisposeObject(scripter);
    EXPECT_FALSE(NoteExists(2));
    EXPECT_TRUE(NoteExists(1));
    EXPECT_EQ(NoteCount, 1) << "counted out once";
    EXPECT_FALSE(drainQueue()) << "the last-note rule did not run";
}

TEST_F(NoteWindowProc, ASecondCloseWhileTheQuestionIsUpIsIgnored) {
    ConfirmNoteClose = 0;
    std::vector<NoteRecord*> notes = build({1, 2});
    Scripter* scripter = MakeObject<Scripter>();
    const HWND closing = notes[1]->ClientWindow;
    // The answer is queued before the second close is sent. That close returns at once, and the
    // first question's loop then dispatches the answer. Had it opened a question of its own, the
    // answer would have gone to that box instead.
    scripter->later([scripter, closing] {
        scripter->later([] { answerBox(MBID_YES); });
        WinSendMsg(closing, WM_CLOSE, 0, 0);
    });
    WinSendMsg(closing, WM_CLOSE, 0, 0);
    DisposeObject(scripter);
    EXPECT_FALSE(NoteExists(2));
    EXPECT_EQ(NoteCount, 1);
}

TEST_F(NoteWindowProc, AWaitForTheMutexThatOutlivesTheNoteDeletesNothing) {
    // No question is asked, so the wait for NotesMutex is the only point at which the note can
    // vanish during its close.
    ConfirmNoteClose = 2;
    std::vector<NoteRecord*> notes = build({1, 2});
    // The server holds the mutex and hands over the deletion of the very note being closed.
    std::atomic<bool> held{false};
    const HWND receiver = notes[0]->ClientWindow;
    // The thread keeps the mutex until ReplyEvent reports the deletion done, or for 20 seconds at
    // most. The close can therefore get the mutex only after note 2 has been deleted by the
    // message that is dispatched during its wait.
    std::thread server([&] {
        DosRequestMutexSem(NotesMutex, SEM_INDEFINITE_WAIT);
        BeginHandOver();
        held = true;
        WinPostMsg(receiver, WMU_DELETENOTE, MPFROMLONG(2), 0);
        DosWaitEventSem(ReplyEvent, 20000);
        DosReleaseMutexSem(NotesMutex);
    });
    // The close must not start before the thread owns the mutex, or it would delete the note
    // without having to wait.
    while (!held)
        std::this_thread::yield();
    WinSendMsg(notes[1]->ClientWindow, WM_CLOSE, 0, 0);
    // Joined before the checks, so that the mutex has been released and the locals captured by
    // reference are no longer in use.
    server.join();
    EXPECT_FALSE(NoteExists(2));
    EXPECT_EQ(NoteCount, 1);
}

TEST_F(NoteWindowProc, ThePopUpOfANoteWithoutTitleBarOffersMoveAndShowsItsState) {
    // Both settings are made before the note is built, because a new note takes its title bar and
    // word wrap from them.
    NewNotesHaveNoTitlebar = true;
    WordWrapIsStandard = true;
    NoteRecord* note = build(1);
    WinShowWindow(note->FrameWindow, TRUE);
    // A button-2 click in the text reaches the frame and then the client.
    WinSendMsg(note->EditWindow, WM_CONTEXTMENU, MPFROM2SHORT(10, 20), MPFROM2SHORT(0, FALSE));
    // The request travels on from the edit control through posted messages, so the menu exists
    // only after the queue has been drained.
    drainQueue();
    const HWND menu = note->PopupMenu;
    ASSERT_NE(menu, NULLHANDLE);
    EXPECT_EQ(WinTestOpenPopupMenu(), menu);
    char text[64] = {};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(IDM_MOVE, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "~Move Window\tAlt+F7");
    EXPECT_TRUE(checked(menu, IDM_WORDWRAP));
    EXPECT_FALSE(checked(menu, IDM_TITLEBAR));
    MENUITEM hideAll{};
    ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(IDM_HIDEALLMENU, FALSE), MPFROMP(&hideAll)));
    // With a conditional cascade the item acts as a command of its own and runs the submenu's
    // default item, here Hide All. The submenu opens only from its arrow.
    EXPECT_TRUE(WinQueryWindowULong(hideAll.hwndSubMenu, QWL_STYLE) & MS_CONDITIONALCASCADE);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hideAll.hwndSubMenu, MM_QUERYDEFAULTITEMID, 0, 0)), IDM_HIDEALL);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(IDM_NOTESLIST, TRUE), 0)),
              MIT_NONE)
        << "no notes list, no item";

    // Choosing Hide All Notes itself runs Hide All; the menu is destroyed when it ends.
    ASSERT_TRUE(WinTestChooseMenuItem(menu, IDM_HIDEALLMENU));
    drainQueue();
    EXPECT_EQ(note->PopupMenu, NULLHANDLE);
    EXPECT_FALSE(WinIsWindow(AnchorBlock, menu));
    EXPECT_FALSE(WinIsWindowVisible(note->FrameWindow));
}

TEST_F(NoteWindowProc, ThePopUpOfANoteWithTitleBarIsMenuOneWithTheNotesListItem) {
    WordWrapIsStandard = false;
    NoteRecord* note = build(1);
    FakeNotesList list;
    NoteListWindowObject = &list;
    // TRUE marks a request from the keyboard. It is sent straight to the client window, so no
    // draining is needed before the menu can be read.
    WinSendMsg(note->ClientWindow, WM_CONTEXTMENU, 0, MPFROM2SHORT(0, TRUE));
    // The link can go now, as the menu has been built and keeps its notes list item.
    NoteListWindowObject = nullptr;
    const HWND menu = note->PopupMenu;
    ASSERT_NE(menu, NULLHANDLE);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(IDM_MOVE, TRUE), 0)), MIT_NONE);
    EXPECT_FALSE(checked(menu, IDM_WORDWRAP));
    EXPECT_TRUE(checked(menu, IDM_TITLEBAR));
    // The position is looked up, not written as a number, so the check concerns only that the
    // notes list item directly follows Show All.
    const LONG showAll =
        LONGFROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(IDM_SHOWALL, FALSE), 0));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(IDM_NOTESLIST, FALSE), 0)),
              showAll + 1);
    // Another menu's end leaves this one.
    WinSendMsg(note->ClientWindow, WM_MENUEND, 0, MPFROMHWND(note->NoteMenu));
    EXPECT_EQ(note->PopupMenu, menu);
}

TEST_F(NoteWindowProc, ButtonTwoMovesTheNoteOnlyWhenTheSettingsSaySo) {
    NoteRecord* note = build(1);
    // The watcher sits in front of the frame's own procedure and keeps it for every other message.
    FrameWatch::frameProc = WinSubclassWindow(note->FrameWindow, FrameWatch::proc);
    MoveMB2 = true;
    WinSendMsg(note->EditWindow, WM_BUTTON2MOTIONSTART, 0, 0);
    drainQueue();
    // A drag that starts in the text also asks for the pointer to be repositioned, whereas the
    // press on the frame further down asks for a plain move.
    EXPECT_EQ(FrameWatch::tracked, std::vector<USHORT>{TF_MOVE | TF_SETPOINTERPOS});

    MoveMB2 = false;
    // The earlier request is still recorded and would make the check for an empty list fail.
    FrameWatch::tracked.clear();
    WinSendMsg(note->EditWindow, WM_BUTTON2MOTIONSTART, 0, 0);
    drainQueue();
    EXPECT_TRUE(FrameWatch::tracked.empty());

    MoveMB3 = true;
    WinSendMsg(note->FrameWindow, WM_BUTTON2DOWN, 0, 0);
    drainQueue();
    EXPECT_EQ(FrameWatch::tracked, std::vector<USHORT>{TF_MOVE});
}

TEST_F(NoteWindowProc, HandedOverWorkIsDoneOnTheNamedNoteAndAlwaysAnswered) {
    ControlBlock block{};
    TheControlBlock = &block;
    FakeNotesList list;
    NoteListWindowObject = &list;
    NoteRecord* receiver = build(1);
    WinSetFocus(HWND_DESKTOP, receiver->EditWindow);
    // Plays the server's part for one request: open the hand-over, send the work to the receiver,
    // and return whether it succeeded. The zero timeout only tests the event, so an unanswered
    // request fails at once instead of blocking.
    auto handOver = [&](ULONG msg, LONG n) {
        BeginHandOver();
        WinSendMsg(receiver->ClientWindow, msg, MPFROMLONG(n), 0);
        EXPECT_EQ(DosWaitEventSem(ReplyEvent, 0), NO_ERROR) << "answered";
        return HandOverDone();
    };
    EXPECT_TRUE(handOver(WMU_CREATENOTE, 5));
    ASSERT_TRUE(NoteExists(5));
    EXPECT_FALSE(WinIsWindowVisible(GetNote(5)->FrameWindow));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), receiver->EditWindow) << "the focus stays";
    // Number 5 is already in use, and the other three lie outside the range of note numbers. A
    // refusal still has to be answered, which handOver checks.
    for (LONG taken : {5, 0, 10000, -1})
        EXPECT_FALSE(handOver(WMU_CREATENOTE, taken)) << taken;

    block.Text1.assign("one\ntwo");
    EXPECT_TRUE(handOver(WMU_APPENDTEXT, 5));
    // The byte FF cannot occur in UTF-8, so it arrives as the replacement character, the three
    // bytes EF BF BD. The text is joined on without a separator, giving "two", that character and
    // " end".
    block.Text1.assign("\xFF end");
    EXPECT_TRUE(handOver(WMU_APPENDTEXT, 5));
    EXPECT_EQ(windowText(GetNote(5)->EditWindow), "one\ntwo\xEF\xBF\xBD end");
    EXPECT_EQ(windowText(GetNote(5)->FrameWindow), "Note 5 - \"one  two\xEF\xBF\xBD end\"");
    EXPECT_TRUE(handOver(WMU_EMPTYNOTE, 5));
    EXPECT_EQ(windowText(GetNote(5)->EditWindow), "");
    EXPECT_EQ(windowText(GetNote(5)->FrameWindow), "Note 5");
    block.Text1.assign((directory / "missing").string());
    EXPECT_FALSE(handOver(WMU_LOADNOTE, 5)) << "a file that cannot be read is not loaded";
    for (ULONG msg : {WMU_APPENDTEXT, WMU_EMPTYNOTE, WMU_LOADNOTE, WMU_DELETENOTE})
        EXPECT_FALSE(handOver(msg, 8)) << "no note 8";

    EXPECT_TRUE(handOver(WMU_DELETENOTE, 5));
    EXPECT_FALSE(NoteExists(5));
    EXPECT_EQ(NoteCount, 1);
    // A note may carry out its own deletion.
    EXPECT_TRUE(handOver(WMU_DELETENOTE, 1));
    EXPECT_EQ(NoteCount, 0);
    // Both globals point at locals of this test and must be cleared before it returns, since
    // TearDown still disposes notes afterwards.
    NoteListWindowObject = nullptr;
    TheControlBlock = nullptr;
    EXPECT_EQ(std::count(list.log.begin(), list.log.end(), "add 5 Note 5"), 1);
    EXPECT_EQ(std::count(list.log.begin(), list.log.end(), "remove 5"), 1);
}

namespace {

// QPF_NOINHERIT limits the query to what is set on the edit control itself, so a colour inherited
// from an owner window is not mistaken for the note's own. Without one the result stays all zero.
RGBColor ownColour(const NoteRecord* note, ULONG id) {
    RGBColor colour{};
    ULONG found = 0;
    WinQueryPresParam(note->EditWindow, id, 0, &found, sizeof colour, &colour, QPF_NOINHERIT);
    return colour;
}

std::string ownFont(const NoteRecord* note) {
    char font[64] = {};
    ULONG found = 0;
    // One byte is held back from the size, so the zero-filled buffer stays terminated even when
    // the name fills it.
    WinQueryPresParam(note->EditWindow, PP_FONTNAMESIZE, 0, &found, sizeof font - 1, font, QPF_NOINHERIT);
    return font;
}

// The pop-up menu offers the Colour submenu (the eight colours, the default yellow first, and
// Other...) and Font... after Titlebar; a colour chosen there is the note's, stored at once and
// there again when the notes are loaded anew.
TEST_F(NoteWindowProc, TheColourSubmenuSetsStoresAndRestoresTheNotesColour) {
    NoteRecord* note = build(1);
    type(note, "kept"); // an empty note is not stored
    WinSendMsg(note->ClientWindow, WM_CONTEXTMENU, 0, MPFROM2SHORT(0, TRUE));
    const HWND menu = note->PopupMenu;
    ASSERT_NE(menu, NULLHANDLE);
    const LONG titleBar =
        LONGFROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(IDM_TITLEBAR, FALSE), 0));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(IDM_COLOURMENU, FALSE), 0)),
              titleBar + 1);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(IDM_FONT, FALSE), 0)),
              titleBar + 2);
    MENUITEM colours{};
    ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(IDM_COLOURMENU, FALSE), MPFROMP(&colours)));
    ASSERT_NE(colours.hwndSubMenu, NULLHANDLE);
    std::vector<std::string> names;
    // The items are read by position because the separator has to be seen too. It appears as the
    // empty name before Other.
    for (LONG i = 0; i < LONGFROMMR(WinSendMsg(colours.hwndSubMenu, MM_QUERYITEMCOUNT, 0, 0)); ++i) {
        const USHORT id =
            SHORT1FROMMR(WinSendMsg(colours.hwndSubMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0));
        char text[32] = {};
        WinSendMsg(colours.hwndSubMenu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
        names.emplace_back(text);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"~Yellow", "~Green", "~Blue", "~Pink", "~Orange", "P~urple",
                                               "G~rey", "~White", "", "Ot~her..."}));
    // The fields run blue, green, red, so 140, 255, 255 is the yellow with red 255, green 255 and
    // blue 140.
    EXPECT_EQ(MenuColour(IDM_COLOUR_FIRST), (RGBColor{140, 255, 255}));

    ASSERT_TRUE(WinTestChooseMenuItem(menu, IDM_COLOUR_FIRST + 2));
    drainQueue();
    const RGBColor blue = MenuColour(IDM_COLOUR_FIRST + 2);
    EXPECT_EQ(ownColour(note, PP_BACKGROUNDCOLOR), blue);
    RGBColor stored{};
    ULONG size = sizeof stored;
    ASSERT_TRUE(PrfQueryProfileData(Profile, "NOTE1", "Color", &stored, &size)) << "stored at once";
    EXPECT_EQ(stored, blue);

    // The notes are built anew here, so the pointer in note no longer counts, and the checks below
    // fetch note 1 from the table again.
    RebuildAllNotes();
    ASSERT_TRUE(GetNote(1));
    EXPECT_EQ(ownColour(GetNote(1), PP_BACKGROUNDCOLOR), blue);
}

// Other... and Font... open the toolkit's dialogs from what the note shows; a choice sets the note
// and is stored, a cancel changes nothing.
TEST_F(NoteWindowProc, OtherColourAndFontComeFromTheToolkitsDialogs) {
    NoteRecord* note = build(1);
    type(note, "kept");
    const RGBColor before = ownColour(note, PP_BACKGROUNDCOLOR);
    // The answers are used up in the order the dialogs open: the first colour dialog is cancelled,
    // the second returns FF8000, and the font dialog returns the font.
    WinTestSetDialogAnswers(
        {{DID_CANCEL, nullptr, ""}, {DID_OK, nullptr, "FF8000"}, {DID_OK, nullptr, "14.Courier.Bold"}});
    command(note, IDM_COLOUR_OTHER);
    EXPECT_EQ(ownColour(note, PP_BACKGROUNDCOLOR), before);
    command(note, IDM_COLOUR_OTHER);
    // The dialog's text is in the order red, green, blue, the structure in the reverse one: FF8000
    // becomes 00, 80, FF.
    EXPECT_EQ(ownColour(note, PP_BACKGROUNDCOLOR), (RGBColor{0x00, 0x80, 0xFF}));
    command(note, IDM_FONT);
    EXPECT_EQ(ownFont(note), "14.Courier.Bold");
    char stored[64] = {};
    ULONG size = sizeof stored;
    ASSERT_TRUE(PrfQueryProfileData(Profile, "NOTE1", "Font", stored, &size));
    EXPECT_STREQ(stored, "14.Courier.Bold");

    const std::vector<TestShownWindow> shown = WinTestShownLog();
    // The cancelled dialog is logged as well, so the font dialog is the third entry, at index 2.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, "colour dialog");
    EXPECT_EQ(shown[0].title, "Note Colour");
    EXPECT_EQ(shown[2].kind, "font dialog");
    EXPECT_EQ(shown[2].title, "Note Font");
}

} // namespace
