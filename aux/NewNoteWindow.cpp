#include "aux/NewNoteWindow.h"

#include "aux/NoteListWindow.h"

#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/ServerReply.h"
#include "core/Strings.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/win/Win.h"
#include "protocol/ControlBlock.h"
#include "store/Settings.h"

void NewNoteWindow::Init() {
    const std::string title = LoadResString(IDS_NEWNOTE_TITLE);
    ResourceId = NoteResourceId; // the launchers show the notes' icon
    ResourceModule = LanguageModule;
    WindowObject::Init(title.c_str(), "NewNoteWindow", FCF_ICON | FCF_TASKLIST);
    SetHandOverWindow(FrameWindow);
}

MRESULT NewNoteWindow::WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_SETFOCUS:
        if (mp2) focusReceived();
        break;
    case WMU_CREATENOTE:
    case WMU_DELETENOTE:
    case WMU_LOADNOTE:
    case WMU_EMPTYNOTE:
    case WMU_APPENDTEXT: forwardHandOver(msg, mp1, mp2); break;
    case WMU_SHOWALLNOTES: showAllNotes(); break;
    case WMU_OPENNOTESLIST: openNotesList(); break;
    default: break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void NewNoteWindow::focusReceived() {
    const LONG n = Notes.highestNote();
    if (n == 0) return;
    WinSetWindowPos(FrameWindow, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    WinPostMsg(GetNote(n)->FrameWindow, WM_COMMAND, MPFROMSHORT(IDM_NEWNOTE), 0);
}

void NewNoteWindow::forwardHandOver(ULONG msg, MPARAM mp1, MPARAM mp2) {
    const LONG n = Notes.highestNote();
    // With no note there is nobody to do the work; the server must not wait for ever.
    if (n == 0 || !WinPostMsg(GetNote(n)->ClientWindow, msg, mp1, mp2)) ReplyToServer(false);
}

// The desktop entry's Show All Notes: what the Show All Notes launcher does, also where notes are
// kept out of the window list and that launcher does not exist.
void NewNoteWindow::showAllNotes() {
    if (const LONG n = Notes.highestNote())
        WinPostMsg(GetNote(n)->FrameWindow, WM_COMMAND, MPFROMSHORT(IDM_SHOWALL), 0);
}

// The desktop entry's Notes List: brought up, and made first when it was closed or switched off,
// as checking "Use Memoleaf Notes List" would.
void NewNoteWindow::openNotesList() {
    UseNotesList = true;
    FillNotesList();
    if (NotesListLink* list = NotesList()) list->PresentNotesList();
}
