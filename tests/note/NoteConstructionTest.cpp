// Building a note: its place in the table, its frame, its system menu, its edit control and the
// settings that change what is built.
#include "note/NoteAppearance.h"
#include "tests/note/NoteFixture.h"

namespace {

using NoteConstruction = NoteFixture;

// "id text" for every item of the menu's top level, in order; separators as "-".
std::vector<std::string> menuItems(HWND menu) {
    // The walk goes from position to id and from id to item, because MM_QUERYITEM and
    // MM_QUERYITEMTEXT take ids and not positions.
    std::vector<std::string> items;
    const LONG count = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < count; ++i) {
        const USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0));
        MENUITEM item{};
        // FALSE keeps the search to this menu, so an item of a submenu can't be returned in its
        // place.
        WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item));
        // Separators have no text to ask for, so they are entered here and the text query is
        // skipped.
        if (item.afStyle & MIS_SEPARATOR) {
            items.push_back("-");
            continue;
        }
        char text[64] = {};
        WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
        items.push_back(std::to_string(id) + " " + text);
    }
    return items;
}

} // namespace

TEST_F(NoteConstruction, ANoteIsOneSixthOfTheDesktopInvisibleAndNumbered) {
    DesktopWidth = 1201;
    DesktopHeight = 905;
    NoteRecord* note = build(3);
    EXPECT_EQ(GetNote(3), note);
    EXPECT_EQ(note->NoteNumber, 3);
    EXPECT_EQ(NoteCount, 1);
    EXPECT_EQ(MaxNoteNumber, 3);
    const SWP frame = position(note->FrameWindow);
    EXPECT_EQ(frame.cx, 200);
    EXPECT_EQ(frame.cy, 150);
    EXPECT_FALSE(WinIsWindowVisible(note->FrameWindow));
    EXPECT_EQ(windowText(note->FrameWindow), "Note 3");
    EXPECT_TRUE(note->HasTitleBar());
    EXPECT_TRUE(note->WordWrap());
    EXPECT_TRUE(checked(note->NoteMenu, IDM_WORDWRAP));
    EXPECT_TRUE(checked(note->NoteMenu, IDM_TITLEBAR));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), note->EditWindow) << "the edit control has the focus while hidden";
    EXPECT_EQ(WinQueryAccelTable(AnchorBlock, note->FrameWindow) != NULLHANDLE, true);

    // The edit control is the frame's child over the client, owned by the client.
    EXPECT_EQ(WinQueryWindow(note->EditWindow, QW_PARENT), note->FrameWindow);
    EXPECT_EQ(WinQueryWindow(note->EditWindow, QW_OWNER), note->ClientWindow);
    EXPECT_EQ(WinWindowFromID(note->FrameWindow, NoteEditId), note->EditWindow);
    const SWP client = position(note->ClientWindow), edit = position(note->EditWindow);
    EXPECT_EQ(std::vector<LONG>({edit.x, edit.y, edit.cx, edit.cy}),
              std::vector<LONG>({client.x, client.y, client.cx, client.cy}));
    EXPECT_EQ(WinQueryWindowULong(note->EditWindow, QWL_STYLE) & (MLS_VSCROLL | MLS_HSCROLL), 0u);

    MakeObject<NoteWindow>(1);
    EXPECT_EQ(MaxNoteNumber, 3) << "a lower number leaves the bound";
    EXPECT_EQ(NoteCount, 2);
}

// The expected list fixes the order as well as the ids and texts, accelerator hints after the tab
// included. The note commands sit among the standard entries, with Best Size directly after Size.
TEST_F(NoteConstruction, TheSystemMenuCarriesTheNoteCommandsInTheirPlaces) {
    const NoteRecord* note = build(1);
    // The Show All Notes launcher is made after the note, so its Window List entry follows.
    ASSERT_NE(ShowAllNotesWindowObject, nullptr);
    // The handle is saved because building another note destroys this launcher window and makes a
    // new one, which the next checks tell apart by handle.
    const HWND launcher = ShowAllNotesWindowObject->FrameWindow;
    build(5);
    EXPECT_FALSE(WinIsWindow(AnchorBlock, launcher));
    EXPECT_NE(ShowAllNotesWindowObject->FrameWindow, launcher);
    EXPECT_EQ(menuItems(note->NoteMenu), (std::vector<std::string>{"57345 ~Restore",
                                                                   "57346 ~Move",
                                                                   "57347 ~Size",
                                                                   "21 Best Size\tAlt+F9",
                                                                   "57348 Mi~nimize",
                                                                   "57349 Ma~ximize",
                                                                   "57350 ~Hide",
                                                                   "-",
                                                                   "57351 ~Close",
                                                                   "-",
                                                                   "1 New Note\tF2",
                                                                   "-",
                                                                   "9 Wordwrap\tF4",
                                                                   "10 Titlebar\tF5",
                                                                   "-",
                                                                   "0 Hide All Notes",
                                                                   "7 Show All Notes",
                                                                   "111 Notes ~List",
                                                                   "-",
                                                                   "8 Memoleaf"}));
    EXPECT_EQ(menuItems(HideAllSubmenu), (std::vector<std::string>{"14 Hide ~All", "15 Hide All ~But This"}));
    // With this style a click on the item itself runs the submenu's default item, and the submenu
    // opens only from its arrow. That is why a default item has to be set.
    EXPECT_TRUE(WinQueryWindowULong(HideAllSubmenu, QWL_STYLE) & MS_CONDITIONALCASCADE);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(HideAllSubmenu, MM_QUERYDEFAULTITEMID, 0, 0)), IDM_HIDEALL);
    EXPECT_EQ(menuItems(ProgramSubmenu).back(), "3 ~Exit Memoleaf\tAlt+X");

    // The setting is read when a menu is built, so a new note is needed to see the entry missing.
    UseNotesList = false;
    const NoteRecord* other = build(2);
    const std::vector<std::string> items = menuItems(other->NoteMenu);
    EXPECT_EQ(std::count(items.begin(), items.end(), "111 Notes ~List"), 0);
}

// Choosing the parent item must do the same as choosing Hide All inside its submenu, although its
// own id isn't that command.
TEST_F(NoteConstruction, ChoosingTheHideAllItemItselfHidesEveryNote) {
    std::vector<NoteRecord*> notes = build({1, 2});
    // Notes are built invisible, so without this step the final checks would pass even if the
    // choice did nothing.
    for (const NoteRecord* note : notes)
        WinShowWindow(note->FrameWindow, TRUE);
    // The cascade's item has id 0; a choice of it runs its default item.
    ASSERT_TRUE(WinPopupSystemMenu(notes[0]->FrameWindow, 0, 0));
    ASSERT_TRUE(WinTestChooseMenuItem(notes[0]->NoteMenu, 0));
    // The choice arrives through the message queue, so the notes are hidden only after it has been
    // drained.
    drainQueue();
    for (const NoteRecord* note : notes)
        EXPECT_FALSE(WinIsWindowVisible(note->FrameWindow));
}

TEST_F(NoteConstruction, SettingsShapeTheNoteBuilt) {
    NewNotesHaveNoTitlebar = true;
    NotesHaveScrollbar = true;
    SaveToIni = true;
    UseBorderColor = true;
    BorderColor = {1, 2, 3};
    WordWrapIsStandard = false;
    NotesInWindowList = false;
    const NoteRecord* note = build(1);
    EXPECT_EQ(ShowAllNotesWindowObject, nullptr) << "no Window List entries, no launcher re-made";

    EXPECT_FALSE(note->HasTitleBar());
    EXPECT_FALSE(checked(note->NoteMenu, IDM_TITLEBAR));
    for (HWND control : {note->TitleBarWindow, note->MinMaxWindow, note->SysMenuWindow}) {
        EXPECT_NE(control, NULLHANDLE);
        EXPECT_EQ(WinQueryWindow(control, QW_PARENT), HWND_OBJECT);
    }
    // Without the title bar row the client, and the edit control with it, fills the frame.
    const SWP frame = position(note->FrameWindow), edit = position(note->EditWindow);
    POINTL border{};
    WinSendMsg(note->FrameWindow, WM_QUERYBORDERSIZE, MPFROMP(&border), 0);
    EXPECT_EQ(edit.cx, frame.cx - 2 * border.x);
    EXPECT_EQ(edit.cy, frame.cy - 2 * border.y);

    const ULONG style = WinQueryWindowULong(note->EditWindow, QWL_STYLE);
    EXPECT_TRUE(style & MLS_VSCROLL);
    EXPECT_FALSE(style & MLS_HSCROLL);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(note->EditWindow, MLM_QUERYTEXTLIMIT, 0, 0)), 32767);
    EXPECT_FALSE(note->WordWrap());
    EXPECT_FALSE(WinSendMsg(note->EditWindow, MLM_QUERYWRAP, 0, 0));
    for (ULONG id : {PP_ACTIVECOLOR, PP_INACTIVECOLOR}) {
        RGBColor color{};
        ULONG found = 0;
        EXPECT_EQ(WinQueryPresParam(note->FrameWindow, id, 0, &found, sizeof color, &color, QPF_NOINHERIT),
                  3u);
        EXPECT_EQ(color, BorderColor);
    }
}

// After disposal neither counter says which notes exist: the count is still 1 and the bound still
// 5 with slot 5 empty. Code that walks the table has to test each slot, and whoever deletes a note
// has to adjust the count itself.
TEST_F(NoteConstruction, DisposingEmptiesTheSlotButLeavesTheCounters) {
    NoteRecord* note = build(5);
    // The handles are copied first, since the record can't be read any more once it is disposed.
    const HWND frame = note->FrameWindow, edit = note->EditWindow;
    DisposeObject(note);
    EXPECT_FALSE(NoteExists(5));
    EXPECT_FALSE(WinIsWindow(AnchorBlock, frame));
    EXPECT_FALSE(WinIsWindow(AnchorBlock, edit));
    EXPECT_EQ(NoteCount, 1);
    EXPECT_EQ(MaxNoteNumber, 5);
    Notes.reset();
}
