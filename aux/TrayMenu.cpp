/*
 * Builds the tray menu afresh for each showing and turns the chosen id back into an action.
 * trayProc receives both messages of the owner window: WM_INITMENU leads to FillTrayMenu,
 * WM_COMMAND to TrayCommand. The item id is the one link between the two, so a note's number
 * travels inside its id. Launchers are chosen by moving the focus, while the notes list and Exit
 * are posted as messages.
 */
#include "aux/TrayMenu.h"

#include "aux/KeepingDialogs.h"

#include "protocol/ControlBlock.h"

#include "core/Framework.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/Strings.h"
#include "note/NoteAppearance.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/res/Templates.h"
#include "platform/win/Menus.h"
#include "platform/win/TrayMenu.h"
#include "platform/win/Win.h"

namespace {

constexpr ULONG IDS_TRAY_FONTPALETTE = 100;
constexpr ULONG IDS_TRAY_COLORPALETTE = 101;
constexpr ULONG IDS_TRAY_EXIT = 102;
constexpr ULONG IDS_TRAY_HIDDEN = 103;

constexpr PCSZ TrayClass = "MemoleafTray";

void addItem(HWND menu, USHORT id, const std::string& text) {
    // MIT_END appends, so the order of the calls is the order in the menu. The message is sent,
    // not posted, so the local item and the text outlive its handling.
    MENUITEM item{MIT_END, MIS_TEXT, 0, id, NULLHANDLE, 0};
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text.c_str()));
}

void addSeparator(HWND menu) {
    MENUITEM item{MIT_END, MIS_SEPARATOR, 0, 0, NULLHANDLE, 0};
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), 0);
}

void clear(HWND menu) {
    // Takes the first item away until none is left; MM_DELETEITEM wants an id, so the one at
    // position 0 is asked for each time.
    while (SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0)) > 0) {
        const MRESULT id = WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0);
        WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(SHORT1FROMMR(id), FALSE), 0);
    }
}

void addNotes(HWND menu) {
    for (LONG n = 1; n <= MaxNoteNumber; ++n) {
        const NoteRecord* note = GetNote(n);
        // Numbers may have gaps where no note exists.
        if (!note) continue;
        std::string text = NoteHeadline(*note);
        if (!WinIsWindowVisible(note->FrameWindow)) text += LoadResString(IDS_TRAY_HIDDEN);
        // Note 17 gets id 20017, and TrayCommand subtracts TRAY_NOTE to get 17 back.
        addItem(menu, static_cast<USHORT>(TRAY_NOTE + n), text);
    }
}

HWND highestNoteFrame() {
    const LONG n = Notes.highestNote();
    // Note numbers start at 1, so 0 stands for no note at all.
    return n ? GetNote(n)->FrameWindow : NULLHANDLE;
}

// As the Window List does it, by the focus. A launcher that has the focus already (Show All
// leaves it there) would not notice a second choice, so the focus goes to a note first.
void chooseLauncher(const WindowObject* launcher) {
    if (!launcher) return;
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    // The focus may sit on a child of the launcher's frame, which counts as having it too.
    if (focus == launcher->FrameWindow || WinIsChild(focus, launcher->FrameWindow))
        if (const HWND note = highestNoteFrame()) WinSetFocus(HWND_DESKTOP, note);
    WinSetFocus(HWND_DESKTOP, launcher->FrameWindow);
}

void chooseNote(LONG n) {
    // The lookup is repeated at the choice, as the note may have gone since the menu was filled;
    // then nothing happens.
    if (const NoteRecord* note = GetNote(n)) ShowNote(*note);
}

// The New Note launcher brings the list up, as for the desktop entry's Notes List.
void openNotesList() {
    if (NewNoteWindowObject) WinPostMsg(NewNoteWindowObject->FrameWindow, WMU_OPENNOTESLIST, 0, 0);
}

// The notes' own Exit command, so that the program ends as it does from a note's menu.
void exitProgram() {
    // Without a note there is no frame to take the command, so WM_QUIT goes straight to the
    // thread's queue.
    if (const HWND note = highestNoteFrame())
        WinPostMsg(note, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    else
        WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0);
}

MRESULT trayProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITMENU:
        // Other menus of this owner are left alone; mp2 carries the handle of the menu about to
        // open.
        if (SHORT1FROMMP(mp1) == TRAY_MENU_ID) FillTrayMenu(HWNDFROMMP(mp2));
        return 0;
    case WM_COMMAND: TrayCommand(SHORT1FROMMP(mp1)); return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace

HWND InstallTrayMenu() {
    // The class has to be registered before a window of it can be created.
    WinRegisterClass(AnchorBlock, TrayClass, trayProc, 0, 0);
    const HWND owner =
        WinCreateWindow(HWND_OBJECT, TrayClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    // The menu starts from an empty template and gets its items at the first WM_INITMENU.
    WinSetTrayMenu(owner, WinCreateMenu(owner, MenuTemplate{}));
    return owner;
}

void FillTrayMenu(HWND menu) {
    clear(menu);
    addItem(menu, TRAY_NEWNOTE, LoadResString(IDS_NEWNOTE_TITLE));
    if (ShowAllNotesWindowObject) addItem(menu, TRAY_SHOWALL, LoadResString(IDS_SHOWALL_TITLE));
    addItem(menu, TRAY_NOTESLIST, LoadResString(IDS_NOTELIST_TITLE));
    addItem(menu, TRAY_RECENTLYDELETED, LoadResString(IDS_RECENTLY_DELETED));
    addSeparator(menu);
    // The tray stands in for the Window List: notes are listed as the setting lists them there.
    if (NotesInWindowList) {
        addNotes(menu);
        addSeparator(menu);
    }
    addItem(menu, TID_FONTPALETTE, LoadResString(IDS_TRAY_FONTPALETTE));
    addItem(menu, TID_COLORPALETTE, LoadResString(IDS_TRAY_COLORPALETTE));
    addSeparator(menu);
    addItem(menu, TRAY_EXIT, LoadResString(IDS_TRAY_EXIT));
}

// The note range starts above TRAY_NOTE, since there is no note 0, and its upper end stays below
// the fixed ids from 0x7E00 (32256), so the two cannot be confused.
bool TrayCommand(USHORT id) {
    if (id == TRAY_NEWNOTE)
        chooseLauncher(NewNoteWindowObject);
    else if (id == TRAY_SHOWALL)
        chooseLauncher(ShowAllNotesWindowObject);
    else if (id == TRAY_NOTESLIST)
        openNotesList();
    else if (id == TRAY_RECENTLYDELETED)
        RunRecentlyDeletedDialog(HWND_DESKTOP);
    else if (id == TRAY_EXIT)
        exitProgram();
    else if (id > TRAY_NOTE && id <= TRAY_NOTE + NoteNumberLimit)
        chooseNote(id - TRAY_NOTE);
    else
        return false;
    return true;
}
