// The notes list driven by messages: its lines kept by note number, the pop-up menu and the one
// command it sends, showing a note, the stored state, and drags out of and drops on the list.
#include "aux/NoteListWindow.h"
#include "note/NoteAppearance.h"
#include "note/NoteCommands.h"
#include "platform/drg/DragBackend.h"
#include "platform/drg/IncomingDrag.h"
#include "platform/win/Backend.h"
#include "store/NoteStore.h"
#include "tests/note/NoteFixture.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class NoteList : public NoteFixture {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        ConfirmNoteClose = 2; // closing asks nothing
    }
    void TearDown() override {
        // Runs through every number up to the highest, gaps included. The notes go first, then the
        // list, and the base fixture last.
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            DisposeObject(GetNote(n));
        DisposeNotesList();
        NoteFixture::TearDown();
    }

    // Makes the list, or makes it again after DisposeNotesList. The fixed size leaves room for the
    // lines the tests click on. No show flag is passed, so a list that comes back hidden stays
    // hidden.
    static NoteListWindow* fill() {
        FillNotesList();
        NoteListWindow* list = TheNoteList();
        WinSetWindowPos(list->FrameWindow, HWND_TOP, 0, 0, 400, 400, SWP_SIZE | SWP_MOVE);
        return list;
    }

    // Reads the lines by index, those hidden by a filter included. A text longer than 127
    // characters would be cut.
    static std::vector<std::string> lines(const NoteListWindow* list) {
        std::vector<std::string> texts;
        const LONG count = LONGFROMMR(WinSendMsg(list->ListBox, LM_QUERYITEMCOUNT, 0, 0));
        for (LONG i = 0; i < count; ++i) {
            char text[128] = {};
            WinSendMsg(list->ListBox, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            texts.emplace_back(text);
        }
        return texts;
    }

    // The middle of line i, in the list box's (and the client's) coordinates.
    static MPARAM lineMiddle(const NoteListWindow* list, LONG i) {
        RECTL box{};
        WinQueryWindowRect(list->ListBox, &box);
        const LONG height = WinQueryBackend() ? WinQueryBackend()->listItemHeight(list->ListBox) : 16;
        return MPFROM2SHORT(10, box.yTop - 1 - i * height - height / 2);
    }

    // A button-2 click on line i: the pop-up menu, or null.
    static HWND rightClick(const NoteListWindow* list, LONG i) {
        // Both messages are sent, not posted, so PopupMenu can be read as soon as the second
        // returns.
        WinSendMsg(list->ListBox, WM_BUTTON2DOWN, lineMiddle(list, i), 0);
        WinSendMsg(list->ListBox, WM_BUTTON2UP, lineMiddle(list, i), 0);
        return list->PopupMenu;
    }

    // Calls UpdateListEntry directly, so the line is right without the note having to lose the
    // focus first.
    static void typeAndList(NoteRecord* note, const std::string& text) {
        type(note, text);
        UpdateListEntry(*note);
    }
};

TEST_F(NoteList, LinesAreFoundByNoteNumber) {
    build({2, 7, 30});
    NoteListWindow* list = fill();
    EXPECT_EQ(lines(list), (std::vector<std::string>{"Note 2", "Note 7", "Note 30"}));
    EXPECT_EQ(list->LineOfNote(7), 1);
    EXPECT_EQ(list->NoteOfLine(2), 30);
    EXPECT_EQ(list->LineOfNote(5), -1);

    // The note table already counts note 5 while its line does not exist yet.
    NoteRecord* five = build(5);
    // In the note table note 5 is at position 1, but in the list that index still holds note 7. A
    // headline written by table position would overwrite "Note 7", so the call must change
    // nothing.
    list->SetNoteLine(5, "early headline");
    EXPECT_EQ(lines(list), (std::vector<std::string>{"Note 2", "Note 7", "Note 30"}));
    list->AddNoteLine(5, NoteName(5));
    EXPECT_EQ(lines(list), (std::vector<std::string>{"Note 2", "Note 5", "Note 7", "Note 30"}));
    EXPECT_EQ(list->LineOfNote(7), 2);

    typeAndList(GetNote(7), "seven");
    EXPECT_EQ(lines(list)[2], "Note 7 - \"seven\"");
    DeleteNote(*five);
    EXPECT_EQ(lines(list), (std::vector<std::string>{"Note 2", "Note 7 - \"seven\"", "Note 30"}));
}

// A character goes in the low half of the second parameter with KC_CHAR set. pressKey uses the
// high half with KC_VIRTUALKEY for keys that have no character, such as Escape.
static void typeKey(HWND hwnd, char32_t c) {
    WinSendMsg(hwnd, WM_CHAR, MPFROMSHORT(KC_CHAR), MPFROM2SHORT(static_cast<USHORT>(c), 0));
}

static void pressKey(HWND hwnd, USHORT vk) {
    WinSendMsg(hwnd, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, vk));
}

// Asks for indexes 0 to 199, so the result is only meaningful for a list of 200 lines, as the
// filter test builds.
static LONG hiddenLines(const NoteListWindow* list) {
    LONG hidden = 0;
    for (LONG i = 0; i < 200; ++i)
        hidden += LONGFROMMR(WinSendMsg(list->ListBox, LM_QUERYITEMHIDDEN, MPFROMSHORT(i), 0)) ? 1 : 0;
    return hidden;
}

// 200 notes; every 40th holds "Apple" in some case. Typing in the list filters it (each key typed
// there goes on with the filter), lines keep their
// indexes (the pop-up menu of the first shown line is that note's), Escape shows all again.
TEST_F(NoteList, TypingFiltersTheLinesWithoutRenumberingThem) {
    std::vector<NoteRecord*> notes;
    for (LONG n = 1; n <= 200; ++n) {
        NoteRecord* note = build(n);
        // The remainder 7 picks notes 7, 47, 87, 127 and 167. Of these 7, 87 and 167 get the
        // lower-case text, and 47 and 127 the upper-case one, so the filter has to ignore case to
        // find all five.
        type(note,
             n % 40 == 7 ? (n % 80 == 7 ? "an apple a day" : "APPLE pie") : "text " + std::to_string(n));
        notes.push_back(note);
    }
    NoteListWindow* list = fill();
    WinSetFocus(HWND_DESKTOP, list->ListBox);
    // The filter keeps the case as typed, "aPp", though it matches both "apple" and "APPLE".
    for (char32_t c : {U'a', U'P', U'p'})
        typeKey(list->ListBox, c);
    EXPECT_EQ(list->Filter(), "aPp");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list->FilterField) << "typing goes on in the field";
    EXPECT_EQ(windowText(list->FilterField), "aPp");
    EXPECT_EQ(list->ShownNotes(), (std::vector<LONG>{7, 47, 87, 127, 167}));
    // Filtering hides lines and does not remove them: 200 items stay, 195 of them hidden, and note
    // 47 keeps index 46.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list->ListBox, LM_QUERYITEMCOUNT, 0, 0)), 200);
    EXPECT_EQ(hiddenLines(list), 195);
    EXPECT_EQ(list->LineOfNote(47), 46);

    // Position on screen and item index differ here. Index 1 belongs to note 2, but the second
    // line to be seen is note 47, and the menu must be for that one.
    ASSERT_NE(rightClick(list, 1), NULLHANDLE) << "the second shown line";
    EXPECT_EQ(list->MenuIndex, 47);
    // The menu is ended before the filter is changed below, so that nothing is left open on a line
    // about to be hidden.
    WinSendMsg(list->PopupMenu, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_ESC));
    drainQueue();

    // The headline counts too: "Note 1" is in notes 1, 10 to 19 and 100 to 199.
    list->SetFilter("note 1");
    EXPECT_EQ(list->ShownNotes().size(), 1u + 10u + 100u);
    list->SetFilter("zzz");
    EXPECT_TRUE(list->ShownNotes().empty());

    // Escape does three things at once: it empties the filter, shows every line again and gives
    // the focus back to the list.
    pressKey(list->FilterField, VK_ESC);
    EXPECT_EQ(list->Filter(), "");
    EXPECT_EQ(windowText(list->FilterField), "");
    EXPECT_EQ(hiddenLines(list), 0);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list->ListBox);
}

// A note whose text changes while the list is filtered comes and goes with the filter, and so does
// a new note; rebuilding every note keeps the filter.
TEST_F(NoteList, NotesChangedWhileFilteredAreMatchedAgain) {
    std::vector<NoteRecord*> notes = build({1, 2, 3});
    // The list does not exist yet at this point; fill() takes up the headline when it makes the
    // lines.
    typeAndList(notes[0], "groceries");
    NoteListWindow* list = fill();
    WinSetWindowText(list->FilterField, "Groc");
    // The field's change notification is sent by hand, so the step does not depend on whether
    // setting the text raises one.
    WinSendMsg(list->ClientWindow, WM_CONTROL, MPFROM2SHORT(NoteListFilterId, EN_CHANGE), 0);
    EXPECT_EQ(list->ShownNotes(), std::vector<LONG>{1}) << "an edit in the field filters";

    typeAndList(notes[2], "more groceries");
    EXPECT_EQ(list->ShownNotes(), (std::vector<LONG>{1, 3}));
    // An emptied note has no "Groc" in it any more and has to leave the shown lines, though its
    // line stays in the list.
    ClearText(*notes[0]);
    UpdateListEntry(*notes[0]);
    EXPECT_EQ(list->ShownNotes(), std::vector<LONG>{3});

    // The command's result is the number of the new note; 1 to 3 are taken, so it is 4.
    EXPECT_EQ(command(notes[1], IDM_NEWNOTE), MRFROMLONG(4));
    EXPECT_EQ(list->ShownNotes(), std::vector<LONG>{3}) << "the new, empty note does not match";
    // Note 4 has its line, at index 3, but hidden. Leaving the line out would put the indexes of
    // later notes wrong.
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(list->ListBox, LM_QUERYITEMHIDDEN, MPFROMSHORT(3), 0)));

    RebuildAllNotes();
    // The same list object lives through the rebuild, and the filter has to be applied to the new
    // lines as well as kept.
    EXPECT_EQ(list->Filter(), "Groc");
    EXPECT_EQ(list->ShownNotes(), std::vector<LONG>{3});
}

TEST_F(NoteList, AfterAllNotesAreRebuiltTheListHoldsThemAgain) {
    std::vector<NoteRecord*> notes = build({2, 7});
    NoteListWindow* list = fill();
    typeAndList(notes[0], "two");
    typeAndList(notes[1], "seven");
    RebuildAllNotes();
    EXPECT_EQ(lines(list), (std::vector<std::string>{"Note 2 - \"two\"", "Note 7 - \"seven\""}));
    EXPECT_EQ(list->LineOfNote(7), 1);
}

// A new note takes its slot before it has a line, and the note that loses the focus to it
// writes its headline meanwhile: that headline must land on its own line.
TEST_F(NoteList, ANewNoteBetweenOthersLeavesEveryLineWithItsNote) {
    // The free number 2 lies between the others, so the new note moves the lines of 3 and 5 down
    // by one.
    std::vector<NoteRecord*> notes = build({1, 3, 5});
    NoteListWindow* list = fill();
    typeAndList(notes[0], "one");
    typeAndList(notes[1], "three");
    typeAndList(notes[2], "five");
    // The focus must be in note 3, or it would not lose it to the new note and write its headline
    // at the critical moment.
    WinSetFocus(HWND_DESKTOP, notes[1]->EditWindow);
    EXPECT_EQ(command(notes[1], IDM_NEWNOTE), MRFROMLONG(2));
    // While note 2 has no line, note 3 is at position 2 of the note table but still at index 1 of
    // the list. Going by position would put "three" on the line of note 5.
    EXPECT_EQ(lines(list), (std::vector<std::string>{"Note 1 - \"one\"", "Note 2", "Note 3 - \"three\"",
                                                     "Note 5 - \"five\""}));

    // Index 2 is now note 3. Closing through the menu shows that the lines and the notes behind
    // them still agree.
    const HWND menu = rightClick(list, 2);
    ASSERT_NE(menu, NULLHANDLE);
    ASSERT_TRUE(WinTestChooseMenuItem(menu, IDM_CLOSE));
    drainQueue();
    drainQueue();
    EXPECT_FALSE(NoteExists(3)) << "Close & Delete on the line of note 3 deletes note 3";
    EXPECT_TRUE(NoteExists(5));
    EXPECT_EQ(lines(list), (std::vector<std::string>{"Note 1 - \"one\"", "Note 2", "Note 5 - \"five\""}));
}

TEST_F(NoteList, ThePopUpShowsTheNotesStateAndItsCommandGoesToThatNoteOnly) {
    NoteRecord* four = build({1, 4})[1];
    // Switches word wrap off in note 4 before the menu is opened, so the unchecked item below can
    // only come from that note's state.
    command(four, IDM_WORDWRAP);
    NoteListWindow* list = fill();
    const HWND menu = rightClick(list, 1);
    ASSERT_NE(menu, NULLHANDLE);
    EXPECT_EQ(WinTestOpenPopupMenu(), menu);
    EXPECT_EQ(list->MenuIndex, 4);
    EXPECT_FALSE(checked(menu, IDM_WORDWRAP));
    EXPECT_TRUE(checked(menu, IDM_TITLEBAR));
    // The tilde in the text marks the letter that is underlined in the menu.
    char text[64] = {};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(IDM_SHOW, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "Sh~ow Note");

    // Escape: the menu ends without a command, and a later key command reaches no note.
    WinSendMsg(list->FrameWindow, WM_MENUEND, MPFROMSHORT(MENU_NOTELIST), MPFROMHWND(menu));
    EXPECT_EQ(list->PopupMenu, NULLHANDLE);
    EXPECT_EQ(list->MenuIndex, NoNote);
    // With MenuIndex back at NoNote the command has no note to go to. It must be dropped, not run
    // in the note of the last menu, so the count stays 2.
    WinSendMsg(list->ClientWindow, WM_COMMAND, MPFROMSHORT(IDM_NEWNOTE),
               MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    drainQueue();
    EXPECT_EQ(NoteCount, 2);

    // Chosen, the command runs in note 4 as if chosen from its own menu.
    ASSERT_TRUE(WinTestChooseMenuItem(rightClick(list, 1), IDM_NEWNOTE));
    drainQueue();
    drainQueue();
    EXPECT_EQ(NoteCount, 3);
    // Notes 1 and 4 exist, so the lowest free number for the new one is 2.
    EXPECT_TRUE(NoteExists(2));
    EXPECT_EQ(list->MenuIndex, NoNote);
}

// The number alone is not enough to tell the notes apart: MenuIndex would still be 4 and a note 4
// would be found. The command has to be tied to the very note the menu was opened for.
TEST_F(NoteList, AMenuWhoseNoteWentAwayRunsNothing) {
    NoteRecord* four = build({1, 4})[1];
    NoteListWindow* list = fill();
    const HWND menu = rightClick(list, 1);
    ASSERT_NE(menu, NULLHANDLE);
    DeleteNote(*four); // as a remote delete does while the menu is open
    build(4);          // and a remote create gives the number to a new note
    // Building a note gives it no line, so the line is added by hand to make the list look as it
    // would after a real create.
    list->AddNoteLine(4, NoteName(4));
    ASSERT_TRUE(WinTestChooseMenuItem(menu, IDM_CLOSE));
    drainQueue();
    drainQueue();
    EXPECT_TRUE(NoteExists(4)) << "the new note 4 is not the one the menu was for";
    EXPECT_EQ(NoteCount, 2);

    // Nothing selected: no menu, and Enter shows nothing.
    WinSendMsg(list->ListBox, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), 0);
    WinSendMsg(list->ListBox, WM_BUTTON2UP, lineMiddle(list, 5), 0);
    EXPECT_EQ(list->PopupMenu, NULLHANDLE);
}

TEST_F(NoteList, EnterShowsTheSelectedLinesNote) {
    std::vector<NoteRecord*> notes = build({1, 2});
    NoteListWindow* list = fill();
    const MPARAM enter = MPFROM2SHORT(NoteListBoxId, LN_ENTER);
    // Nothing is selected yet, so Enter has no note to show and both must stay hidden.
    WinSendMsg(list->ClientWindow, WM_CONTROL, enter, MPFROMHWND(list->ListBox));
    EXPECT_FALSE(WinIsWindowVisible(notes[0]->FrameWindow));
    EXPECT_FALSE(WinIsWindowVisible(notes[1]->FrameWindow));
    WinSendMsg(list->ListBox, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
    // This time the key itself is sent, so the list box has to turn it into its notification;
    // above, the notification was sent directly.
    WinSendMsg(list->ListBox, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_ENTER));
    EXPECT_FALSE(WinIsWindowVisible(notes[0]->FrameWindow));
    EXPECT_TRUE(WinIsWindowVisible(notes[1]->FrameWindow));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), notes[1]->EditWindow);
}

TEST_F(NoteList, CloseOnlyHidesAndTheStateIsStored) {
    build(1);
    NoteListWindow* list = fill();
    EXPECT_TRUE(WinIsWindowVisible(list->FrameWindow));
    const HWND sysMenu = WinWindowFromID(list->FrameWindow, FID_SYSMENU);
    // Close is disabled in the system menu, but WM_CLOSE can still arrive by other ways, as the
    // next step shows.
    EXPECT_TRUE(
        WinSendMsg(sysMenu, MM_QUERYITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE), MPFROMSHORT(MIA_DISABLED)));
    // By default WM_CLOSE ends in WM_QUIT, which would stop the message loop. The list has to
    // catch it and only hide itself.
    WinPostMsg(list->FrameWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(drainQueue()) << "the program goes on";
    EXPECT_FALSE(WinIsWindowVisible(list->FrameWindow));

    // A font and a colour dropped on the list are kept at once.
    const char font[] = "12.Courier";
    const RGBColor color{0x20, 0x40, 0x60};
    WinSetPresParam(list->ListBox, PP_FONTNAMESIZE, sizeof font, font);
    WinSetPresParam(list->ListBox, PP_BACKGROUNDCOLOR, sizeof color, &color);
    RGBColor stored{};
    ULONG size = sizeof stored;
    // Read while the list still exists, which shows that the colour is stored on the change and
    // not just when the list is disposed of.
    EXPECT_TRUE(PrfQueryProfileData(Profile, GlobalApp, "NoteListColor", &stored, &size));
    EXPECT_EQ(stored, color);

    WinSetWindowPos(list->FrameWindow, NULLHANDLE, 30, 40, 300, 200, SWP_MOVE | SWP_SIZE);
    // The list is made anew so that the values below can only come from the profile.
    DisposeNotesList();
    list = fill();
    EXPECT_FALSE(WinIsWindowVisible(list->FrameWindow)) << "hidden it was, hidden it comes back";
    char restored[32] = {};
    // Without QPF_NOINHERIT a value set on a window further up would also be found, and the test
    // could pass with nothing restored.
    WinQueryPresParam(list->ListBox, PP_FONTNAMESIZE, 0, nullptr, sizeof restored, restored, QPF_NOINHERIT);
    EXPECT_STREQ(restored, font);
    RGBColor back{};
    EXPECT_EQ(
        WinQueryPresParam(list->ListBox, PP_BACKGROUNDCOLOR, 0, nullptr, sizeof back, &back, QPF_NOINHERIT),
        sizeof back);
    EXPECT_EQ(back, color);

    list->PresentNotesList();
    EXPECT_TRUE(WinIsWindowVisible(list->FrameWindow));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list->ListBox);
}

// Dropping items from another program on the list, as the layer delivers them.
class Drops : public NoteList {
protected:
    struct End {
        ULONG flags;
    };

    // Plays a drop from start to end: asks the list whether it would take the items, drops only if
    // it agrees, then lets the queue run. reply_ keeps the answer for the test.
    void drop(NoteListWindow* list, const std::vector<drg::IncomingItem>& items, USHORT operation,
              std::vector<ULONG> answers = {MBID_OK, MBID_OK, MBID_OK}) {
        // Set beforehand because message boxes come up while the queue is drained, with nobody
        // there to answer them.
        WinTestSetMessageBoxAnswers(std::move(answers));
        drg::IncomingDrag drag(items);
        SWP box{};
        WinQueryWindowPos(list->ListBox, &box);
        const MRESULT reply = drag.over(list->ListBox, {box.x + 5, box.y + 5}, operation);
        reply_ = SHORT1FROMMR(reply);
        if (reply_ == DOR_DROP) drag.drop(operation);
        // The list does its importing from a posted message, so the new notes exist only after
        // this.
        drainQueue();
    }

    drg::IncomingItem file(const std::string& name, const std::string& type = DRT_TEXT) {
        return {type, directory.string(), name, false};
    }

    std::string text(LONG n) {
        NoteRecord* note = GetNote(n);
        if (!note) return "<none>";
        // One character more than the text for the terminating null; the second resize cuts the
        // string to what was really copied.
        std::string all(static_cast<std::size_t>(WinQueryWindowTextLength(note->EditWindow)) + 1, '\0');
        all.resize(static_cast<std::size_t>(
            WinQueryWindowText(note->EditWindow, static_cast<LONG>(all.size()), all.data())));
        return all;
    }

    void write(const std::string& name, const std::string& content) {
        std::ofstream(directory / name, std::ios::binary) << content;
    }

    USHORT reply_ = 0;
};

TEST_F(Drops, EachReadableTextFileBecomesANoteInOrderAndTheOthersAreNamedOnce) {
    // Notes 1 and 3 leave 2 as the first free number and 4 as the next, so the two readable files
    // become notes 2 and 4.
    build({1, 3});
    NoteListWindow* list = fill();
    write("first.txt", "first text");
    write("second.txt", "second\r\ntext");
    fs::create_directory(directory / "folder");
    // Opening a pipe for reading waits until something writes to it. The import has to see that it
    // is not a regular file first, or this test would hang.
    mkfifo((directory / "pipe.txt").c_str(), 0600);
    drop(list,
         {file("first.txt"), file("folder", DRT_UNKNOWN), file("pipe.txt"), file("missing.txt"),
          file("second.txt")},
         DO_MOVE);
    EXPECT_EQ(reply_, DOR_DROP);
    EXPECT_EQ(text(2), "first text") << "the lowest free number first";
    // The line end of two characters in the file becomes a single newline in the note.
    EXPECT_EQ(text(4), "second\ntext");
    EXPECT_FALSE(NoteExists(5));
    EXPECT_EQ(lines(list)[1], "Note 2 - \"first text\"");
    EXPECT_TRUE(WinIsWindowVisible(GetNote(4)->FrameWindow));
    EXPECT_FALSE(fs::exists(directory / "first.txt")) << "moved: imported whole, then deleted";
    EXPECT_FALSE(fs::exists(directory / "second.txt"));
    EXPECT_TRUE(fs::exists(directory / "pipe.txt"));
    EXPECT_TRUE(fs::exists(directory / "NOTE2")) << "the new note is saved";

    const std::vector<TestShownWindow> shown = WinTestShownLog();
    ASSERT_EQ(shown.size(), 1u) << "one message for the whole drop";
    EXPECT_EQ(shown[0].title, "Memoleaf - Dropped Files");
    const std::string d = directory.string() + "/";
    // The refused items are named in the order they were dropped, without the two that were
    // imported from before and after them.
    EXPECT_EQ(shown[0].text, "These dropped files were not made into notes:\n" + d + "folder\n" + d +
                                 "pipe.txt\n" + d + "missing.txt");
}

TEST_F(Drops, ADropStillQueuedWhenTheListGoesEndsAsAFailure) {
    build(1);
    NoteListWindow* list = fill();
    write("words.txt", "dropped words");
    drg::IncomingDrag drag({{DRT_TEXT, "", "", true}});
    // The item comes without a name; its file is given here, as a source does that writes the data
    // out only for the drop.
    drag.setTemporaryFile(0, directory.string(), "words.txt");
    SWP box{};
    WinQueryWindowPos(list->ListBox, &box);
    ASSERT_EQ(SHORT1FROMMR(drag.over(list->ListBox, {box.x + 5, box.y + 5}, DO_COPY)), DOR_DROP);
    drag.drop(DO_COPY);
    // The order matters: the drop is posted but not yet handled when the list goes, so no window
    // is left to take it and the queue has to end the conversation itself.
    DisposeNotesList();
    drainQueue();
    EXPECT_FALSE(fs::exists(directory / "words.txt"))
        << "the source's temporary file goes with the conversation";
    EXPECT_EQ(NoteCount, 1);
}

// Any process of the user can post WMU_DROPPED: only drag information taken in with a drop counts.
TEST_F(Drops, APostedDropWithoutADropIsIgnored) {
    build(1);
    NoteListWindow* list = fill();
    // Three cases: a real address that came with no drop, an address that can't be read, and null.
    // The value has to be compared with the drops taken in before anything is read through it, or
    // the second would crash.
    DRAGINFO forged{};
    for (MPARAM mp1 : {MPFROMP(&forged), MPFROMLONG(0x1234), MPFROMLONG(0)})
        WinPostMsg(list->ListBox, WMU_DROPPED, mp1, 0);
    drainQueue();
    EXPECT_EQ(NoteCount, 1);
    EXPECT_TRUE(WinTestShownLog().empty());
}

TEST_F(Drops, ADropThatIsNotTextOrComesFromTheListItselfIsRefused) {
    build(1);
    NoteListWindow* list = fill();
    write("picture.png", "\x89PNG");
    drop(list, {file("picture.png", DRT_UNKNOWN)}, DO_COPY);
    EXPECT_EQ(reply_, DOR_NODROP);
    // Stands for a drag that started in this list. The item is text and would be taken otherwise,
    // so only this flag can cause the refusal.
    list->DragState->Dragging = true;
    write("a.txt", "a");
    drop(list, {file("a.txt")}, DO_COPY);
    EXPECT_EQ(reply_, DOR_NODROP);
    list->DragState->Dragging = false;
    EXPECT_EQ(NoteCount, 1);
}

TEST_F(Drops, AFileLongerThanANoteFillsItsNoteAndIsKeptOnAMove) {
    SaveToIni = true; // the profile store limits every note's text
    build(1);
    NoteListWindow* list = fill();
    write("long.txt", std::string(40000, 'x'));
    drop(list, {file("long.txt")}, DO_MOVE);
    // Of the 40000 characters 32767 fit and 7233 are cut off. As the note does not hold all of the
    // file, deleting it on the move would lose text.
    EXPECT_EQ(text(2).size(), 32767u);
    EXPECT_TRUE(fs::exists(directory / "long.txt")) << "not wholly imported: not deleted";
    const std::vector<TestShownWindow> shown = WinTestShownLog();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.starts_with("These files were longer than a note can take.")) << shown[0].text;
}

TEST_F(Drops, AtTheLimitOfNotesADropIsRefusedLikeNewNote) {
    build(1);
    NoteListWindow* list = fill();
    write("a.txt", "a");
    NoteCount = NoteNumberLimit; // as if 9999 notes existed
    drop(list, {file("a.txt")}, DO_MOVE);
    // Put back at once, before the checks and TearDown. The drop has been handled completely by
    // then, as drop() drains the queue itself.
    NoteCount = 1;
    EXPECT_FALSE(NoteExists(2));
    EXPECT_EQ(lines(list).size(), 1u);
    EXPECT_TRUE(fs::exists(directory / "a.txt"));
    const std::vector<TestShownWindow> shown = WinTestShownLog();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Too Many Notes");
    EXPECT_EQ(shown[0].style, MB_OK | MB_WARNING | MB_MOVEABLE);
}

// Plays the toolkit's part of a drag out of the list.
class ScriptedDrag : public drg::DragBackend {
public:
    // Set anew for each case. run() calls it within the drag, so the script can look at the file
    // and end the session however the case wants.
    std::function<void(drg::DragSession&)> script;
    void run(drg::DragSession& session) override { script(session); }
};

enum class Taken { Never, DuringTheDrop, Later }; // when the target takes the file away

// One row is one way for the drag to end. fileStays is checked right after the drag, before a
// target that takes the file later has done so, which is why the last row has both fileStays and
// noteDeleted true.
struct DragCase {
    const char* name;
    bool dropped; // on another program; else cancelled
    USHORT operation;
    bool succeeded;
    Taken taken;
    bool fileStays; // after the conversation, for the target to read
    bool noteDeleted;
};

TEST_F(NoteList, ALineDraggedOutIsAPrivateFileThatOutlivesTheDropAndOnlyATakenMoveDeletesTheNote) {
    // The note may go only if the drop was a move, the target reported success and the file has
    // been taken. The other rows each miss at least one of these, and the note has to stay.
    const DragCase cases[] = {
        {"cancelled", false, DO_MOVE, false, Taken::Never, false, false},
        {"copied", true, DO_COPY, true, Taken::Never, true, false},
        {"copied, and the copy's file taken", true, DO_COPY, true, Taken::DuringTheDrop, false, false},
        {"moved, file never taken", true, DO_MOVE, true, Taken::Never, true, false},
        {"moved, file taken, target failed", true, DO_MOVE, false, Taken::DuringTheDrop, false, false},
        {"moved, file taken in the drop", true, DO_MOVE, true, Taken::DuringTheDrop, false, true},
        {"moved, file taken after the drop", true, DO_MOVE, true, Taken::Later, true, true},
    };
    const fs::path runtime = directory.parent_path() / ("runtime-" + directory.filename().string());
    fs::create_directories(runtime);
    // XDG_RUNTIME_DIR is meant to be open to its owner alone, so the test's directory gets the
    // same rights.
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // It lies beside the runtime directory so that a plain rename can take the file away; a rename
    // does not work across file systems.
    const fs::path elsewhere = directory.parent_path() / ("taken-" + directory.filename().string());
    fs::create_directories(elsewhere);
    build(1); // note 12 is not the last note: closing it asks nothing
    ScriptedDrag backend;
    drg::setDragBackend(&backend);
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built again in each round, because the round before has deleted it.
        NoteRecord* twelve = build(12);
        type(twelve, "twelve\nlines");
        NoteListWindow* list = fill();
        fs::path file;
        std::string during;
        mode_t directoryMode = 0;
        // Starts with the wrong answer, as directoryMode does with 0, so the checks fail if the
        // script never gets that far.
        USHORT selfReply = DOR_DROP;
        backend.script = [&](drg::DragSession& session) {
            // This ends only the script on failure, not the test, so the checks after the drag
            // still run.
            ASSERT_EQ(session.offeredFiles().size(), 1u);
            file = session.offeredFiles().front();
            // Read during the drag, since in some cases the file is gone once it ends.
            std::ifstream in(file, std::ios::binary);
            during.assign(std::istreambuf_iterator<char>(in), {});
            struct stat info {};
            stat(file.parent_path().c_str(), &info);
            directoryMode = info.st_mode & 0777;
            SWP box{};
            WinQueryWindowPos(list->ListBox, &box);
            selfReply = SHORT1FROMMR(session.over(list->ListBox, {box.x + 5, box.y + 5}, DO_COPY));
            // Moved away before the session is told of the drop, so the list already finds the
            // file gone when it hears the result.
            if (c.taken == Taken::DuringTheDrop) fs::rename(file, elsewhere / "Note 12");
            if (c.dropped)
                session.droppedOutside(c.operation, c.succeeded);
            else
                session.cancelled();
        };
        // The drag takes the selected line, so note 12 has to be selected before WM_BEGINDRAG.
        WinSendMsg(list->ListBox, LM_SELECTITEM, MPFROMSHORT(list->LineOfNote(12)), MPFROMLONG(TRUE));
        WinSendMsg(list->ListBox, WM_BEGINDRAG, 0, 0);
        drainQueue();
        drainQueue();
        EXPECT_EQ(file.filename(), "Note 12");
        EXPECT_NE(file.parent_path(), directory) << "never in the program directory";
        EXPECT_EQ(file.parent_path().parent_path(), runtime / "memoleaf-drag");
        // The newline of the note is written to the file as a carriage return and a line feed, the
        // reverse of what a drop into the list does.
        EXPECT_EQ(during, "twelve\r\nlines");
        EXPECT_EQ(directoryMode, 0700u);
        EXPECT_EQ(selfReply, DOR_NODROP) << "not onto the list it came from";
        EXPECT_EQ(fs::exists(file), c.fileStays);
        EXPECT_EQ(list->DragState->SourceDragInfo, nullptr);
        if (c.taken == Taken::Later) {
            EXPECT_TRUE(NoteExists(12)) << "not before the file has gone";
            fs::rename(file, elsewhere / "Note 12");
            // The list looks on a timer whether the file has gone. The tick is sent by hand, so
            // the test need not wait for it.
            WinSendMsg(list->ListBox, WM_TIMER, MPFROMLONG(DragFileTimerId), 0);
            drainQueue();
        }
        EXPECT_EQ(NoteExists(12), !c.noteDeleted);
        EXPECT_TRUE(WinTestShownLog().empty());
        // The cases that keep the note leave number 12 taken; it must be free for the next round.
        if (GetNote(12)) DeleteNote(*GetNote(12));
        fs::remove(elsewhere / "Note 12");
    }
    // The backend is a local variable, so the pointer to it has to be cleared before the function
    // ends.
    drg::setDragBackend(nullptr);
    // The files kept for targets go with the list.
    DisposeNotesList();
    // The copy and the move whose files were never taken have left theirs here until now. The
    // directory itself stays, but empty.
    EXPECT_TRUE(fs::is_empty(runtime / "memoleaf-drag"));
    // The variable holds for the whole process, and a later test would otherwise be pointed at a
    // directory that is about to be removed.
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(runtime);
    fs::remove_all(elsewhere);
}

} // namespace
