/*
 * Carries out the commands of a note: one switch takes the command id and calls a small function
 * for it, and ids it does not know go on to the appearance commands. The toggles change the record
 * first and then bring window, menu and stored settings in line with it. Creating and deleting
 * notes also work on state shared by all notes, namely the table, its count and its highest
 * number, and this is what NotesMutex guards. Window tracking, closing and quitting are posted, so
 * they start after the command has returned.
 */
#include "note/NoteCommands.h"

#include "core/DesktopLinks.h"
#include "core/Globals.h"
#include "core/Locks.h"
#include "core/NoteTable.h"
#include "core/NotesListLink.h"
#include "core/ProfileRoutines.h"
#include "core/Strings.h"
#include "note/AppearanceMenu.h"
#include "note/NoteAppearance.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "store/NoteStore.h"
#include "store/Settings.h"
#include "store/Versions.h"

#include <algorithm>

namespace {

constexpr PCSZ AboutTitle = "About Memoleaf";
constexpr PCSZ AboutText = "Memoleaf 1.6";

void refuseNewNote() {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, LoadResString(IDS_TOO_MANY).c_str(),
                  LoadResString(IDS_TOO_MANY_TITLE).c_str(), 0, MB_OK | MB_WARNING | MB_MOVEABLE);
}

void exitProgram(NoteRecord& note) {
    if (NotesListLink* list = NotesList()) list->SaveNotesListState();
    if (NoteCount == 1) SaveFirstPos(note);
    WinPostMsg(note.ClientWindow, WM_QUIT, 0, 0);
}

void toggleWordWrap(NoteRecord& note) {
    // The record is flipped first, since the control, the check mark and the profile entry below
    // all read the new value from it.
    note.setWordWrap(!note.WordWrap());
    WinSendMsg(note.EditWindow, MLM_SETWRAP, MPFROMLONG(note.WordWrap() ? TRUE : FALSE), 0);
    CheckMenuItem(note.NoteMenu, IDM_WORDWRAP, note.WordWrap());
    WriteYesNo(Profile, NoteAppName(note).c_str(), "WordWrap", note.WordWrap());
    SaveNote(note);
}

// Switched on in the active note, the title shows the creation date, whatever ChangeWindowText says.
void attachTitleBar(NoteRecord& note) {
    ShowTitleBar(note);
    // The headline goes in first, so it stays as the title when the note is active but FocusTitle
    // is empty.
    UpdateTitle(note);
    if (WinQueryActiveWindow(HWND_DESKTOP) != note.FrameWindow) return;
    if (const std::string title = FocusTitle(note); !title.empty())
        WinSetWindowText(note.FrameWindow, title.c_str());
}

void toggleTitleBar(NoteRecord& note) {
    note.setTitleBar(!note.HasTitleBar());
    if (note.HasTitleBar())
        attachTitleBar(note);
    else
        HideTitleBar(note);
    // WM_UPDATEFRAME is sent, not posted: the frame has to lay out its client anew before
    // FitEditToClient reads the client's size.
    WinSendMsg(note.FrameWindow, WM_UPDATEFRAME, MPFROMULONG(NoteFrameControls), 0);
    FitEditToClient(note);
    WriteYesNo(Profile, NoteAppName(note).c_str(), "TitleBar", note.HasTitleBar());
    SaveNote(note);
}

// Over every note from 1 to the bound as it is when the loop starts, ascending.
template <class Action>
void forEveryNote(Action action) {
    const LONG last = MaxNoteNumber;
    // Freed numbers leave gaps below the bound, for which GetNote gives null; with notes 1, 2 and
    // 4 the action runs three times.
    for (LONG n = 1; n <= last; ++n)
        if (NoteRecord* note = GetNote(n)) action(*note);
}

void hideAll(const NoteRecord* except) {
    forEveryNote([except](NoteRecord& note) {
        if (&note == except) return;
        // Hiding comes before saving because a save records the frame's visibility at that moment;
        // the other way round the note would be stored as shown.
        HideNote(note);
        SaveNote(note);
    });
}

void showAll() {
    // Each ShowNote takes the top and the focus, so the note with the highest number ends up in
    // front.
    forEveryNote([](NoteRecord& note) {
        ShowNote(note);
        SaveNote(note);
    });
}

void about() {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, AboutText, AboutTitle, 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

void trackFrame(const NoteRecord& note, USHORT flags) {
    WinPostMsg(note.FrameWindow, WM_TRACKFRAME, flags, 0);
}

void setFrameState(const NoteRecord& note, ULONG flag) {
    WinSetWindowPos(note.FrameWindow, NULLHANDLE, 0, 0, 0, 0, flag);
}

void presentNotesList() {
    if (NotesListLink* list = NotesList()) list->PresentNotesList();
}

} // namespace

// Coordinates count from the bottom left, so down means a smaller y. With offset 10 on a desktop
// of 1024 by 768, a 200 by 150 frame at (100, 300) leads to (110, 290). At x 820 the right edge
// would reach 1030, so x becomes 810; at y 5 the result would be -5, so y becomes 15.
POINTL CascadedPosition(const SWP& from, LONG offset, LONG desktopWidth, LONG desktopHeight) {
    LONG x = from.x + from.cx + offset >= desktopWidth - 1 ? from.x - offset : from.x + offset;
    LONG y = from.y - offset < 0 ? from.y + offset : from.y - offset;
    x = std::max<LONG>(x, 0);
    // Keeps the frame's top edge below the desktop's: a height of 150 on a desktop of 768 allows y
    // up to 617.
    y = std::min<LONG>(y, desktopHeight - 1 - from.cy);
    return {x, y};
}

LONG NewNote(NoteRecord& from) {
    // This first test refuses without waiting for the mutex; it cannot replace the one made under
    // the mutex.
    if (NoteCount >= NoteNumberLimit) {
        refuseNewNote();
        return 0;
    }
    if (NoteCount == 1) SaveFirstPos(from);
    // The wait serves hand-overs, which may delete this note: its place is read first.
    SWP origin{};
    WinQueryWindowPos(from.FrameWindow, &origin);
    RequestMutexServingHandOvers(NotesMutex);
    // The count may have grown during the wait, so it is tested again, and the mutex is released
    // before the message box holds things up.
    if (NoteCount >= NoteNumberLimit) {
        DosReleaseMutexSem(NotesMutex);
        refuseNewNote();
        return 0;
    }
    // The mutex is held from choosing the number until the note occupies its slot, so no other
    // holder can take the same number. With 1, 2 and 4 in use the new note is 3.
    const LONG n = Notes.lowestFreeNumber();
    const NoteRecord* note = MakeObject<NoteWindow>(n);
    const POINTL at = CascadedPosition(origin, CascadeOffset, DesktopWidth, DesktopHeight);
    // The new note takes over the size of the old one from origin; the record behind from is not
    // touched after the wait.
    WinSetWindowPos(note->FrameWindow, HWND_TOP, at.x, at.y, origin.cx, origin.cy, SWP_MOVE | SWP_SIZE);
    WinShowWindow(note->FrameWindow, note->ShowState());
    WinSetFocus(HWND_DESKTOP, note->EditWindow);
    if (NotesListLink* list = NotesList()) list->AddNoteLine(n, NoteName(n));
    DosReleaseMutexSem(NotesMutex);
    return n;
}

// The note still occupies its slot while the bound is trimmed, so only numbers freed earlier go.
void DeleteNote(NoteRecord& note) {
    // What was typed last is stored first, so that the trash keeps it.
    SaveNote(note);
    ClearText(note);
    // Saving the now empty note is what removes its stored data.
    SaveNote(note);
    if (NoteCount == 1) SaveFirstPos(note);
    TrimMaxNoteNumber();
    StoreMaxNoteNumber();
    // Copied because DisposeObject ends the record, while DropHistory still needs the number.
    const LONG n = note.NoteNumber;
    DisposeObject(&note);
    // Disposal leaves the count alone, so it is lowered here, once for each deleted note.
    Notes.countOut();
    // The versions went into the trash with the note; the next note of this number starts afresh.
    DropHistory(n);
}

std::optional<MRESULT> RunNoteCommand(NoteRecord& note, USHORT id) {
    switch (id) {
    case IDM_NEWNOTE: return MRFROMLONG(NewNote(note));
    // Posted, so a deletion that follows from the close cannot free the record while this function
    // still runs.
    case IDM_CLOSE: WinPostMsg(note.ClientWindow, WM_CLOSE, 0, 0); break;
    case IDM_EXIT: exitProgram(note); break;
    case IDM_ABOUT: about(); break;
    case IDM_SHOWALL: showAll(); break;
    case IDM_WORDWRAP: toggleWordWrap(note); break;
    case IDM_TITLEBAR: toggleTitleBar(note); break;
    case IDM_HIDE: HideNote(note); break;
    case IDM_MOVE: trackFrame(note, TF_MOVE | TF_SETPOINTERPOS); break;
    case IDM_SHOW: ShowNote(note); break;
    case IDM_HIDEALL: hideAll(nullptr); break;
    case IDM_HIDEALLBUTTHIS: hideAll(&note); break;
    case IDM_MAXIMIZE: setFrameState(note, SWP_MAXIMIZE); break;
    case IDM_RESTORE: setFrameState(note, SWP_RESTORE); break;
    // Only the top and right borders follow the pointer; the bottom left corner stays where it is.
    case IDM_SIZE: trackFrame(note, TF_TOP | TF_RIGHT); break;
    case IDM_FIND: OpenFindDialogFrom(note.NoteNumber); break;
    case IDM_SETTINGS: OpenSettingsDialogFor(note); break;
    case IDM_PRINT: OpenPrintDialogFor(note); break;
    case IDM_BESTSIZE: BestSize(note); break;
    case IDM_NOTESLIST: presentNotesList(); break;
    case IDM_RECENTLYDELETED: OpenRecentlyDeletedFrom(note.ClientWindow); break;
    case IDM_EARLIERVERSIONS: OpenEarlierVersionsOf(note); break;
    case IDM_REMINDME: OpenReminderDialogFor(note); break;
    // An id unknown there too comes back as nullopt, which differs from the 0 of a command that
    // was carried out.
    default: return RunAppearanceCommand(note, id);
    }
    return 0;
}
