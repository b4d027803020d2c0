/*
 * Turns a focus change into a command: choosing the launcher's entry gives its frame the focus,
 * WindowProc passes that on, and focusReceived posts IDM_SHOWALL to the highest note, whose frame
 * handles it later from the queue.
 */
#include "aux/ShowAllNotesWindow.h"

#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/Strings.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/win/Win.h"

void ShowAllNotesWindow::Init() {
    const std::string title = LoadResString(IDS_SHOWALL_TITLE);
    ResourceId = NoteResourceId; // the launchers show the notes' icon
    ResourceModule = LanguageModule;
    WindowObject::Init(title.c_str(), "ShowAllNotesWindow", FCF_ICON | FCF_TASKLIST);
}

MRESULT ShowAllNotesWindow::WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // A non-zero mp2 means the focus is gained; losing it must not show the notes.
    if (msg == WM_SETFOCUS && mp2) focusReceived();
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Runs on the window thread and only reads the note table: no NotesMutex.
void ShowAllNotesWindow::focusReceived() {
    const LONG n = Notes.highestNote();
    // SWP_ZORDER alone makes the zero position and size ignored.
    WinSetWindowPos(FrameWindow, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    if (n > 0) WinPostMsg(GetNote(n)->FrameWindow, WM_COMMAND, MPFROMSHORT(IDM_SHOWALL), 0);
}

void RecreateShowAllNotesWindow() {
    DisposeObject(ShowAllNotesWindowObject);
    ShowAllNotesWindowObject = MakeObject<ShowAllNotesWindow>();
}
