// The two launchers with real notes that record the commands and hand-overs they receive.
#include "aux/NewNoteWindow.h"
#include "aux/ShowAllNotesWindow.h"
#include "core/Framework.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "protocol/ControlBlock.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

struct Received {
    LONG note;
    ULONG msg;
    MPARAM mp1;
};
// Filled by RecordingProc and read by the tests; cleared before each test, and before each round
// where one test has several.
std::vector<Received> received;

// The notes' own window procedure, as returned by the subclassing in makeNotes. RecordingProc
// needs it for every message it does not record, so no note may be subclassed without setting it.
PFNWP NoteProc = nullptr;

// The client of a real note, recording (and keeping) the commands and hand-overs it receives.
MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Recorded messages end here and never reach the note, so a launcher's request creates or
    // shows nothing and the set of notes stays as made.
    if (msg != WM_COMMAND && (msg < WMU_CREATENOTE || msg > WMU_APPENDTEXT))
        return NoteProc(hwnd, msg, mp1, mp2);
    received.push_back({static_cast<NoteRecord*>(WinQueryWindowPtr(hwnd, QWL_USER))->NoteNumber, msg, mp1});
    return 0;
}

class LauncherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!MessageQueue) application.Init();
    }
    void SetUp() override {
        Notes.reset();
        received.clear();
    }
    void TearDown() override {
        // The loop depends on MaxNoteNumber and GetNote, so it must come before the table is
        // reset.
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            DisposeObject(GetNote(n));
        DisposeObject(NewNoteWindowObject);
        NewNoteWindowObject = nullptr;
        DisposeObject(ShowAllNotesWindowObject);
        ShowAllNotesWindowObject = nullptr;
        Notes.reset();
    }
    // Notes 1, 5 and 9 with the bound above the highest, so that it must be counted down.
    static void makeNotes() {
        for (LONG n : {1, 5, 9})
            NoteProc = WinSubclassWindow(MakeObject<NoteWindow>(n)->ClientWindow, RecordingProc);
        MaxNoteNumber = 12;
    }
    // As the Window List does it; the focus was elsewhere (a new note takes it).
    static void choose(const WindowObject* launcher) {
        // The focus goes to a note first, so that giving it to the launcher is a real change even
        // when the launcher had it already. Without note 1 this step is left out.
        if (const WindowObject* note = GetNote(1)) WinSetFocus(HWND_DESKTOP, note->FrameWindow);
        WinSetFocus(HWND_DESKTOP, launcher->FrameWindow);
    }
    // No sibling follows in the z-order, so the frame is the lowest one.
    static bool atBottom(HWND frame) { return WinQueryWindow(frame, QW_NEXT) == NULLHANDLE; }
    static ApplicationObject application;
};
ApplicationObject LauncherTest::application;

TEST_F(LauncherTest, NewNoteAsksTheHighestNoteAndGoesToTheBottom) {
    makeNotes();
    NewNoteWindowObject = MakeObject<NewNoteWindow>();
    // The second round shows that the launcher can be chosen again after it went to the bottom.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        received.clear();
        choose(NewNoteWindowObject);
        ASSERT_TRUE(PumpUntil(
            AnchorBlock, [] { return !received.empty(); }, 5s));
        // The bound is 12 but the highest existing note is 9, so the launcher has to count down
        // past 12, 11 and 10.
        EXPECT_EQ(received[0].note, 9);
        EXPECT_EQ(received[0].msg, WM_COMMAND);
        EXPECT_EQ(SHORT1FROMMP(received[0].mp1), 1);
        EXPECT_TRUE(atBottom(NewNoteWindowObject->FrameWindow));
    }
}

TEST_F(LauncherTest, NewNoteForwardsHandOversToTheHighestNote) {
    makeNotes();
    NewNoteWindowObject = MakeObject<NewNoteWindow>();
    WinPostMsg(NewNoteWindowObject->FrameWindow, WMU_APPENDTEXT, MPFROMLONG(5), 0);
    ASSERT_TRUE(PumpUntil(
        AnchorBlock, [] { return !received.empty(); }, 5s));
    // The 5 in mp1 does not pick the receiver, although note 5 exists: note 9 gets the message
    // with mp1 unchanged.
    EXPECT_EQ(received[0].note, 9);
    EXPECT_EQ(received[0].msg, WMU_APPENDTEXT);
    EXPECT_EQ(LONGFROMMP(received[0].mp1), 5);
}

TEST_F(LauncherTest, ShowAllAsksTheHighestNoteAndGoesToTheBottom) {
    makeNotes();
    RecreateShowAllNotesWindow();
    choose(ShowAllNotesWindowObject);
    ASSERT_TRUE(PumpUntil(
        AnchorBlock, [] { return !received.empty(); }, 5s));
    EXPECT_EQ(received[0].note, 9);
    EXPECT_EQ(SHORT1FROMMP(received[0].mp1), 7);
    EXPECT_TRUE(atBottom(ShowAllNotesWindowObject->FrameWindow));
}

TEST_F(LauncherTest, WithoutNotesOnlyShowAllMoves) {
    NewNoteWindowObject = MakeObject<NewNoteWindow>();
    RecreateShowAllNotesWindow();
    const HWND showAll = ShowAllNotesWindowObject->FrameWindow;
    // Put on top first, so that finding it at the bottom proves it moved.
    WinSetWindowPos(showAll, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    choose(ShowAllNotesWindowObject);
    EXPECT_TRUE(PumpUntil(
        AnchorBlock, [&] { return atBottom(showAll); }, 5s));
    EXPECT_TRUE(received.empty());
}

TEST_F(LauncherTest, ShowAllIsCreatedAnewWithItsWindowListEntry) {
    RecreateShowAllNotesWindow();
    const HWND first = ShowAllNotesWindowObject->FrameWindow;
    RecreateShowAllNotesWindow();
    // The first window must be gone, not merely hidden: creating anew replaces the window and
    // leaves one.
    EXPECT_FALSE(WinIsWindow(AnchorBlock, first));
    EXPECT_TRUE(WinIsWindow(AnchorBlock, ShowAllNotesWindowObject->FrameWindow));
}

} // namespace
