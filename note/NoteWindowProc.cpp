// What a note does with its messages: saving on focus loss, close and delete, the pop-up menu,
// change tracking, the commands, the handed-over remote work; and the subclass procedures of its
// edit control and frame.
#include "core/Globals.h"
#include "core/Locks.h"
#include "core/NoteTable.h"
#include "core/NotesListLink.h"
#include "core/Strings.h"
#include "note/AppearanceMenu.h"
#include "note/NoteAppearance.h"
#include "note/NoteCommands.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "note/Reminders.h"
#include "note/RemoteRequests.h"
#include "platform/Pm.h"
#include "protocol/ControlBlock.h"
#include "store/NoteStore.h"
#include "store/Settings.h"

#include <optional>

namespace {

constexpr ULONG PopupOptions =
    PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD;
constexpr ULONG QuestionStyle = MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE;

bool askYesNo(HWND owner, ULONG text, const std::string& title) {
    return WinMessageBox(HWND_DESKTOP, owner, LoadResString(text).c_str(), title.c_str(), 0, QuestionStyle) ==
           MBID_YES;
}

bool programShouldEnd() {
    switch (CloseLastNote) {
    case 0: return askYesNo(HWND_DESKTOP, IDS_LAST_NOTE, LoadResString(IDS_LAST_NOTE_TITLE));
    case 1: return true;
    default: return false;
    }
}

// One empty note under the lowest free number: while the question was open, a drop or a remote
// create may have taken number 1.
void createEmptyNote() {
    RequestMutexServingHandOvers(NotesMutex);
    if (NoteCount < NoteNumberLimit) {
        const LONG n = Notes.lowestFreeNumber();
        const NoteRecord* note = MakeObject<NoteWindow>(n);
        WinShowWindow(note->FrameWindow, note->ShowState());
        if (NotesListLink* list = NotesList()) list->AddNoteLine(n, NoteName(n));
    }
    DosReleaseMutexSem(NotesMutex);
}

// The last note is gone: end the program or start again with an empty note.
void lastNoteClosed() {
    if (!programShouldEnd()) {
        createEmptyNote();
        return;
    }
    if (NotesListLink* list = NotesList()) list->SaveNotesListState();
    WinPostQueueMsg(MessageQueue, WM_QUIT, 0, 0);
}

LONG pointCoordinate(USHORT value) {
    return static_cast<SHORT>(value);
}

} // namespace

std::string FocusTitle(const NoteRecord& note) {
    const std::string date = ReadCreationDate(note);
    return date.empty() ? date : NoteName(note) + " - " + LoadResString(IDS_CREATED) + date;
}

MRESULT NoteWindow::WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_SIZE: FitEditToClient(*this); break;
    case WM_DESTROY: SaveNote(*this); break;
    case WM_FOCUSCHANGE: focusChanged(SHORT1FROMMP(mp2) != 0); break;
    case WM_CLOSE: return close();
    case WM_COMMAND: return command(hwnd, mp1, mp2);
    case WM_CONTROL:
        if (SHORT2FROMMP(mp1) == MLN_CHANGE) textChanged();
        break;
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) == NoteSaveTimer)
            NoteSaveDue(*this);
        else if (SHORT1FROMMP(mp1) == ReminderTimer)
            ReminderTick(*this);
        else
            break;
        return 0;
    case WM_CONTEXTMENU: showPopupMenu(mp1); break;
    case WM_MENUEND: menuEnded(HWNDFROMMP(mp2)); break;
    case WMU_CREATENOTE:
    case WMU_DELETENOTE:
    case WMU_LOADNOTE:
    case WMU_EMPTYNOTE:
    case WMU_APPENDTEXT:
        // May dispose this very note: nothing of the record is touched afterwards.
        ServeHandOver(msg, SHORT1FROMMP(mp1));
        return 0;
    default: break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A save follows shortly after typing stops, so that a crash loses little.
void NoteWindow::textChanged() {
    markTextChanged();
    ScheduleNoteSave(*this);
}

void NoteWindow::focusChanged(bool gained) {
    // Focus moves into a note while it is built, before it has a number to store anything under.
    if (NoteNumber == 0) return;
    if (gained) {
        ReminderSeen(*this);
        if (!ChangeWindowText) return;
        if (const std::string title = FocusTitle(*this); !title.empty())
            WinSetWindowText(FrameWindow, title.c_str());
        return;
    }
    if (GetNote(NoteNumber) == this) {
        UpdateTitle(*this);
        UpdateListEntry(*this);
    }
    SaveNote(*this);
    if (NoteCount == 1) SaveFirstPos(*this);
    StoreMaxNoteNumber();
}

// Only a yes deletes. The question and the wait for NotesMutex let other messages through: a
// remote delete or a reload may dispose the note meanwhile, and a second close is ignored.
MRESULT NoteWindow::close() {
    if (closing_) return 0;
    closing_ = true;
    const NoteGuard guard(*this);
    const bool yes = confirmDelete();
    if (guard.gone()) return 0;
    if (!yes) {
        closing_ = false;
        return 0;
    }
    RequestMutexServingHandOvers(NotesMutex);
    if (guard.gone()) {
        DosReleaseMutexSem(NotesMutex);
        return 0;
    }
    DeleteNote(*this);
    DosReleaseMutexSem(NotesMutex);
    if (NoteCount == 0) lastNoteClosed();
    return 0;
}

bool NoteWindow::confirmDelete() {
    const bool ask =
        ConfirmNoteClose == 0 ||
        (ConfirmNoteClose == 1 && LONGFROMMR(WinSendMsg(EditWindow, MLM_QUERYTEXTLENGTH, 0, 0)) > 0);
    return !ask || askYesNo(ClientWindow, IDS_CONFIRM_DELETE,
                            NoteName(*this) + LoadResString(IDS_CONFIRM_DELETE_TITLE));
}

void NoteWindow::showPopupMenu(MPARAM position) {
    // A second request while a menu is up replaces it; the first would be left behind.
    if (PopupMenu) WinDestroyWindow(PopupMenu);
    PopupMenu = WinLoadMenu(FrameWindow, LanguageModule, HasTitleBar() ? MENU_POPUP : MENU_POPUP_NOTITLE);
    MENUITEM hideAll{};
    if (WinSendMsg(PopupMenu, MM_QUERYITEM, MPFROM2SHORT(IDM_HIDEALLMENU, FALSE), MPFROMP(&hideAll)))
        MakeConditionalCascade(hideAll.hwndSubMenu, IDM_HIDEALL);
    CheckMenuItem(PopupMenu, IDM_WORDWRAP, WordWrap());
    CheckMenuItem(PopupMenu, IDM_TITLEBAR, HasTitleBar());
    AddAppearanceItems(PopupMenu);
    if (NotesList()) AddNotesListItem(*this, PopupMenu);
    WinPopupMenu(FrameWindow, FrameWindow, PopupMenu, pointCoordinate(SHORT1FROMMP(position)),
                 pointCoordinate(SHORT2FROMMP(position)), 0, PopupOptions);
}

void NoteWindow::menuEnded(HWND menu) {
    if (!PopupMenu || PopupMenu != menu) return;
    WinDestroyWindow(PopupMenu);
    PopupMenu = NULLHANDLE;
}

MRESULT NoteWindow::command(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    if (const std::optional<MRESULT> result = RunNoteCommand(*this, SHORT1FROMMP(mp1))) return *result;
    return WinDefWindowProc(hwnd, WM_COMMAND, mp1, mp2);
}

// Dragging with button 2 inside the text moves the note; the context menu is the frame's.
MRESULT EditSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_BUTTON2MOTIONSTART:
        if (!MoveMB2) break;
        WinPostMsg(WinQueryWindow(hwnd, QW_PARENT), WM_TRACKFRAME, TF_MOVE | TF_SETPOINTERPOS, 0);
        return 0;
    case WM_CONTEXTMENU: WinPostMsg(WinQueryWindow(hwnd, QW_PARENT), msg, mp1, mp2); return 0;
    default: break;
    }
    return OldEditProc(hwnd, msg, mp1, mp2);
}

// Button 2 on the frame's border moves the note.
MRESULT FrameSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_BUTTON2DOWN && MoveMB3) {
        WinPostMsg(hwnd, WM_TRACKFRAME, TF_MOVE, 0);
        return 0;
    }
    return OldFrameProc(hwnd, msg, mp1, mp2);
}
