/*
 * Stands in for the notes as one fixed address and does no note work itself. Gaining the focus
 * becomes a new-note command for the highest note's frame, and hand-over messages go on to that
 * note's client window.
 */
#include "aux/NewNoteWindow.h"

#include "control/ControlBlock.h"
#include "core/Globals.h"
#include "core/HandOver.h"
#include "core/NoteTable.h"
#include "core/Strings.h"
#include "note/NoteRecord.h"
#include "platform/win/Win.h"

namespace {
constexpr USHORT CMD_NEWNOTE = 1;
}

void NewNoteWindow::Init() {
    const std::string title = LoadResString(IDS_NEWNOTE_TITLE);
    // Set before the base Init creates the frame, whose icon comes from this resource.
    ResourceId = 11000;
    ResourceModule = LanguageModule;
    WindowObject::Init(title.c_str(), "NewNoteWindow", FCF_ICON | FCF_TASKLIST);
    // Comes last, since a second start treats a window published here as ready to take the focus.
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
    default: break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void NewNoteWindow::focusReceived() {
    const LONG n = Notes.highestNote();
    // The launcher exists before the notes are loaded, so the focus can arrive while there is no
    // note to take the command.
    if (n == 0) return;
    WinSetWindowPos(FrameWindow, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    WinPostMsg(GetNote(n)->FrameWindow, WM_COMMAND, MPFROMSHORT(CMD_NEWNOTE), 0);
}

void NewNoteWindow::forwardHandOver(ULONG msg, MPARAM mp1, MPARAM mp2) {
    const LONG n = Notes.highestNote();
    // With no note there is nobody to do the work; the server must not wait for ever.
    if (n == 0 || !WinPostMsg(GetNote(n)->ClientWindow, msg, mp1, mp2)) ReplyToServer(false);
}
