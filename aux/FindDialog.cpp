/*
 * Runs one modeless find dialog over the edit windows of the notes. A button press turns the
 * dialog's fields into a FindRequest, SearchNotes lets each note's edit window search its own text
 * and select the match, and FindInNotes brings the hits forward. That selection is the only memory
 * between searches: Find Next starts from it. Find All takes another path and hands the text to
 * the notes list as a filter. FindOriginNote holds the note to search when the search is not for
 * all notes.
 */
#include "aux/FindDialog.h"

#include "aux/NoteListWindow.h"
#include "core/Framework.h"
#include "core/Globals.h"
#include "core/Locks.h"
#include "core/NoteTable.h"
#include "core/ProfileRoutines.h"
#include "core/Strings.h"
#include "note/NoteAppearance.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"

namespace {

bool isChecked(HWND dialog, ULONG id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, 0, 0)) == 1;
}

void setCheck(HWND dialog, ULONG id, bool checked) {
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(checked ? 1 : 0), 0);
}

std::string findText(HWND dialog) {
    const HWND field = WinWindowFromID(dialog, FIND_TEXT);
    // One byte more than the text for the closing NUL, which the returned count leaves out: "milk"
    // needs a buffer of 5, the query returns 4, and the resize drops the NUL.
    std::string text(static_cast<std::size_t>(WinQueryWindowTextLength(field)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(WinQueryWindowText(field, static_cast<LONG>(text.size()), text.data())));
    return text;
}

// Find All needs the notes list, which the settings may switch off and on while the dialog is up.
void offerFindAll(HWND dialog) {
    WinEnableWindow(WinWindowFromID(dialog, FIND_ALL), TheNoteList() != nullptr);
}

void initDialog(HWND dialog) {
    RestoreWindowPos(Profile, dialog, GlobalApp, "FindWindowPos");
    setCheck(dialog, FIND_ALL_NOTES, ReadYesNo(Profile, GlobalApp, "FindAllNotes", true));
    setCheck(dialog, FIND_IGNORE_CASE, ReadYesNo(Profile, GlobalApp, "FindIgnoreCase", true));
    WinSendDlgItemMsg(dialog, FIND_TEXT, EM_SETTEXTLIMIT, MPFROMSHORT(FindTextLimit), 0);
    offerFindAll(dialog);
}

// Only stores the dialog's state; hiding it is left to WinDefDlgProc, which gets the same command
// afterwards. Without a notes list nothing is posted, and OpenFindDialog shows the same window
// again.
void dismiss(HWND dialog) {
    SaveWindowPos(Profile, dialog, GlobalApp, "FindWindowPos");
    WriteYesNo(Profile, GlobalApp, "FindAllNotes", isChecked(dialog, FIND_ALL_NOTES));
    WriteYesNo(Profile, GlobalApp, "FindIgnoreCase", isChecked(dialog, FIND_IGNORE_CASE));
    // The notes list destroys the dismissed dialog later.
    if (const NoteListWindow* list = TheNoteList())
        WinPostMsg(list->ClientWindow, WMU_FINDCLOSED, MPFROMHWND(dialog), 0);
}

// Find Next goes on after the selection, so a match just found is not found again.
IPT searchStart(const NoteRecord& note, bool next) {
    if (!next) return 0;
    // The higher end of the selection, whichever way it was made: with 10 to 14 selected, the
    // search goes on at 14.
    return LONGFROMMR(WinSendMsg(note.EditWindow, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL), 0));
}

bool searchNote(const NoteRecord& note, const FindRequest& request, ULONG flags) {
    MLE_SEARCHDATA search{};
    search.cb = 26;
    search.pchFind = const_cast<PCHAR>(request.text.data());
    search.cchFind = static_cast<SHORT>(request.text.size());
    search.iptStart = searchStart(note, request.next);
    // The range ends with the text, so Find Next does not cover what lies before the selection.
    search.iptStop = LONGFROMMR(WinSendMsg(note.EditWindow, MLM_QUERYTEXTLENGTH, 0, 0));
    WinSendMsg(note.EditWindow, MLM_SEARCH, MPFROMLONG(flags), MPFROMP(&search));
    return search.cchFound > 0;
}

// One box at a time: owned by the dialog, which it disables while it is up, and never a second
// one from a search that reaches the dialog meanwhile.
void notFound(HWND dialog) {
    static bool shown = false;
    if (shown) return;
    shown = true;
    WinMessageBox(HWND_DESKTOP, dialog, LoadResString(IDS_NOT_FOUND).c_str(),
                  LoadResString(IDS_NOT_FOUND_TITLE).c_str(), 0, MB_OK | MB_ERROR | MB_MOVEABLE);
    shown = false;
}

} // namespace

void OpenFindDialog(LONG originNote) {
    // Set on every call, also when the dialog is already open, so a search of one note follows the
    // note that asked last.
    FindOriginNote = originNote;
    if (!FindDialog) {
        FindDialog =
            WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, FindDialogProc, LanguageModule, FIND_DIALOG, nullptr);
        return;
    }
    offerFindAll(FindDialog);
    WinShowWindow(FindDialog, TRUE);
    WinSetWindowPos(FindDialog, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    // Shown again, the dialog takes the keyboard, or the search text would be typed into the note.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(FindDialog, FIND_TEXT));
}

// Handled buttons return 0 here because WinDefDlgProc would dismiss the dialog on any WM_COMMAND;
// only DID_CANCEL is let through to it.
MRESULT FindDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: initDialog(dialog); return MRFROMLONG(FALSE);
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case FIND_FIRST: FindInNotes(dialog, false); return 0;
        case FIND_NEXT: FindInNotes(dialog, true); return 0;
        case FIND_ALL: ShowAllMatches(dialog); return 0;
        case DID_CANCEL: dismiss(dialog); break;
        default: return 0;
        }
        break;
    default: break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

std::vector<LONG> SearchNotes(const FindRequest& request) {
    std::vector<LONG> hits;
    const ULONG flags = MLFSEARCH_SELECTMATCH | (request.ignoreCase ? 0 : MLFSEARCH_CASESENSITIVE);
    // Without allNotes both bounds are the origin note: for note 7 the loop runs once, and finds
    // nothing if that note is gone.
    const LONG first = request.allNotes ? 1 : FindOriginNote;
    const LONG last = request.allNotes ? MaxNoteNumber : FindOriginNote;
    for (LONG n = first; n <= last; ++n)
        if (const NoteRecord* note = GetNote(n); note && searchNote(*note, request, flags)) hits.push_back(n);
    return hits;
}

LONG FindInNotes(HWND dialog, bool next) {
    const FindRequest request{findText(dialog), isChecked(dialog, FIND_ALL_NOTES),
                              isChecked(dialog, FIND_IGNORE_CASE), next};
    RequestMutexServingHandOvers(ServerMutex);
    const std::vector<LONG> hits = SearchNotes(request);
    // Each number is looked up again, so a note gone by its turn is skipped.
    for (LONG n : hits)
        if (const NoteRecord* note = GetNote(n)) ShowNote(*note);
    // Released before the box comes up, or the server would wait until the user answers it.
    DosReleaseMutexSem(ServerMutex);
    if (hits.empty()) notFound(dialog);
    return static_cast<LONG>(hits.size());
}

void ShowAllMatches(HWND dialog) {
    offerFindAll(dialog);
    NoteListWindow* list = TheNoteList();
    if (!list) return;
    // Only the text is passed on; the two check boxes have no effect on Find All.
    list->SetFilter(findText(dialog));
    list->PresentNotesList();
}
