// memoleaf's tray menu with real notes: what it lists, in which order, and what its items do.
#include "aux/TrayMenu.h"
#include "aux/KeepingDialogs.h"
#include "aux/NewNoteWindow.h"
#include "aux/NoteListWindow.h"
#include "aux/ShowAllNotesWindow.h"
#include "note/NoteAppearance.h"
#include "note/NoteCommands.h"
#include "platform/win/TrayMenu.h"
#include "tests/note/NoteFixture.h"

#include <string>
#include <vector>

namespace {

using TrayMenuTest = NoteFixture;

// Reads the tray menu back as plain ids and texts, compares them with the expected list, and posts
// choices to see which windows they bring up. InstallTrayMenu supplies the owner window, and
// opened() has that owner fill the menu before it is read. choose() only posts its command, so a
// test must drain the queue before it looks at the result. The launcher objects are globals that
// outlive a test, which is why each test disposes of those it used, resets the pointers and
// destroys the owner.
struct Item {
    USHORT id;
    std::string text; // "-" for a separator
    bool operator==(const Item&) const = default;
};

// Lets GoogleTest print differing entries as number and text when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << item.id << " " << item.text;
}

// The menu as the tray reads it once the owner has filled it.
std::vector<Item> opened() {
    const TrayMenu tray = WinQueryTrayMenu();
    // Sent and not posted, so the owner has finished filling the menu when the count is taken.
    WinSendMsg(tray.owner, WM_INITMENU, MPFROMSHORT(TRAY_MENU_ID), MPFROMHWND(tray.menu));
    std::vector<Item> items;
    const SHORT count = SHORT1FROMMR(WinSendMsg(tray.menu, MM_QUERYITEMCOUNT, 0, 0));
    for (SHORT i = 0; i < count; ++i) {
        // Position gives the id, and the id then gives style and text, because the later queries
        // work by id.
        const auto id = static_cast<USHORT>(
            SHORT1FROMMR(WinSendMsg(tray.menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0)));
        MENUITEM item{};
        WinSendMsg(tray.menu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item));
        char text[256] = {};
        WinSendMsg(tray.menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
        // Separators are reduced to 0 and "-", so the expected lists do not depend on the ids they
        // have in the menu.
        items.push_back(
            {item.afStyle & MIS_SEPARATOR ? USHORT{0} : id, item.afStyle & MIS_SEPARATOR ? "-" : text});
    }
    return items;
}

// Posts the command as a menu choice; nothing happens until the queue is drained.
void choose(USHORT id) {
    const TrayMenu tray = WinQueryTrayMenu();
    WinPostMsg(tray.owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

TEST_F(TrayMenuTest, ListsTheLaunchersThenTheNotesByHeadlineThenPalettesAndExit) {
    NewNoteWindowObject = MakeObject<NewNoteWindow>();
    // The result follows the order asked for: notes[0] is note 4 and notes[1] is note 1.
    const std::vector<NoteRecord*> notes = build({4, 1});
    type(notes[1], "shopping list");
    // Only note 1 is shown, so note 4 must be marked as hidden.
    ShowNote(*notes[1]);
    const HWND owner = InstallTrayMenu();
    ASSERT_NE(WinQueryTrayMenu().menu, NULLHANDLE);
    EXPECT_EQ(WinQueryTrayMenu().owner, owner);
    // Note 1 comes before note 4 although it was built second. A note's id is TRAY_NOTE plus its
    // number, so note 4 has TRAY_NOTE + 4.
    const std::vector<Item> expected = {
        {TRAY_NEWNOTE, "Memoleaf - New Note"},
        {TRAY_SHOWALL, "Memoleaf - Show All Notes"},
        {TRAY_NOTESLIST, "Memoleaf - Notes List"},
        {TRAY_RECENTLYDELETED, "Recently Deleted"},
        {0, "-"},
        {TRAY_NOTE + 1, NoteHeadline(*notes[1])},
        {TRAY_NOTE + 4, "Note 4 (hidden)"},
        {0, "-"},
        {TID_FONTPALETTE, "~Font Palette"},
        {TID_COLORPALETTE, "~Color Palette"},
        {0, "-"},
        {TRAY_EXIT, "~Exit Memoleaf"},
    };
    EXPECT_EQ(opened(), expected);
    // Filled anew at every opening.
    EXPECT_EQ(opened(), expected);
    // The pointer is cleared along with the object, so that no later test finds a disposed one.
    DisposeObject(NewNoteWindowObject);
    NewNoteWindowObject = nullptr;
    DisposeObject(ShowAllNotesWindowObject);
    ShowAllNotesWindowObject = nullptr;
    WinDestroyWindow(owner);
}

TEST_F(TrayMenuTest, ANoteChosenIsShownWithTheFocusAndExitEndsTheProgram) {
    const std::vector<NoteRecord*> notes = build({1, 2});
    const HWND owner = InstallTrayMenu();
    opened();
    // The number after TRAY_NOTE is that of the note, here 2, which is notes[1].
    choose(TRAY_NOTE + 2);
    drainQueue();
    EXPECT_TRUE(WinIsWindowVisible(notes[1]->FrameWindow));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), notes[1]->EditWindow);
    // Choosing one note must not bring up the others.
    EXPECT_FALSE(WinIsWindowVisible(notes[0]->FrameWindow));
    choose(TRAY_EXIT);
    EXPECT_TRUE(drainQueue()) << "the notes' Exit command ends the message loop";
    DisposeObject(ShowAllNotesWindowObject);
    ShowAllNotesWindowObject = nullptr;
    WinDestroyWindow(owner);
}

// Notes are in the tray's list only while they are shown in the Window List; the notes list is
// always one of its entries, and choosing it brings the list up, closed before or not.
TEST_F(TrayMenuTest, NotesFollowTheWindowListSettingAndTheNotesListIsAnEntry) {
    NewNoteWindowObject = MakeObject<NewNoteWindow>();
    // Without notes in the Window List, the menu loses the notes, the separator that goes with
    // them and also the Show All Notes entry.
    NotesInWindowList = false;
    build({1, 2});
    UseNotesList = false;
    const HWND owner = InstallTrayMenu();
    const std::vector<Item> expected = {
        {TRAY_NEWNOTE, "Memoleaf - New Note"},
        {TRAY_NOTESLIST, "Memoleaf - Notes List"},
        {TRAY_RECENTLYDELETED, "Recently Deleted"},
        {0, "-"},
        {TID_FONTPALETTE, "~Font Palette"},
        {TID_COLORPALETTE, "~Color Palette"},
        {0, "-"},
        {TRAY_EXIT, "~Exit Memoleaf"},
    };
    EXPECT_EQ(opened(), expected);
    // Makes sure that the list found afterwards was opened by the choice and was not there
    // already.
    ASSERT_EQ(NoteListWindowObject, nullptr);
    choose(TRAY_NOTESLIST);
    drainQueue();
    ASSERT_NE(NoteListWindowObject, nullptr);
    EXPECT_TRUE(WinIsWindowVisible(NoteListWindowObject->FrameWindow));
    // Choosing the entry also turns the setting on, although it was off before.
    EXPECT_TRUE(UseNotesList);
    // The setting is a global, so it is put back for the tests that follow.
    NotesInWindowList = true;
    DisposeNotesList();
    DisposeObject(NewNoteWindowObject);
    NewNoteWindowObject = nullptr;
    DisposeObject(ShowAllNotesWindowObject);
    ShowAllNotesWindowObject = nullptr;
    WinDestroyWindow(owner);
}

} // namespace

// The trash's entry lists the deleted notes, newest first, and Restore brings the chosen one back.
TEST_F(TrayMenuTest, RecentlyDeletedBringsTheChosenNoteBack) {
    // Both rounds build note 2 again, so the trash ends up with two entries of the same number
    // that differ only in their text.
    for (const char* text : {"deleted first", "deleted last"}) {
        NoteRecord* note = build(2);
        type(note, text);
        note->markTextChanged();
        DeleteNote(*note);
    }
    const HWND owner = InstallTrayMenu();
    opened();
    std::vector<std::string> lines;
    // The script reads the lines and selects one; the Restore button is pressed after it returns.
    WinTestSetDialogAnswers({{KEPT_RESTORE, [&](HWND dialog) {
                                  const HWND list = WinWindowFromID(dialog, KEPT_LIST);
                                  const LONG count = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
                                  for (LONG i = 0; i < count; ++i) {
                                      char line[200] = {};
                                      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof line),
                                                 MPFROMP(line));
                                      // Collected outside the script, so they can still be checked
                                      // when the dialog has closed.
                                      lines.emplace_back(line);
                                  }
                                  // Entry 1 is the older of the two. Picking it shows that the
                                  // selection is honoured and not simply the newest note restored.
                                  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
                              }}});
    choose(TRAY_RECENTLYDELETED);
    drainQueue();
    ASSERT_EQ(lines.size(), 2u);
    // Only the end of the line is compared; what stands before it is left open.
    EXPECT_TRUE(lines[0].ends_with("   Note 2: deleted last")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("   Note 2: deleted first")) << lines[1];
    // Number 2 was free after the deletions, and the note comes back under it.
    ASSERT_TRUE(NoteExists(2));
    EXPECT_EQ(windowText(GetNote(2)->EditWindow), "deleted first");
    EXPECT_TRUE(WinIsWindowVisible(GetNote(2)->FrameWindow));
    DisposeObject(ShowAllNotesWindowObject);
    ShowAllNotesWindowObject = nullptr;
    WinDestroyWindow(owner);
}
