#include "note/RemoteRequests.h"

#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/NotesListLink.h"
#include "core/ServerReply.h"
#include "core/WindowThread.h"
#include "note/NoteAppearance.h"
#include "note/NoteCommands.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "protocol/ControlBlock.h"
#include "store/NoteStore.h"
#include "store/TextStores.h"

namespace {

// The note is built invisible and the focus stays where it was.
bool createNote(LONG n) {
    if (n < 1 || n > NoteNumberLimit || NoteExists(n) || NoteCount >= NoteNumberLimit) return false;
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    MakeObject<NoteWindow>(n);
    WinSetFocus(HWND_DESKTOP, focus);
    if (NotesListLink* list = NotesList()) list->AddNoteLine(n, NoteName(n));
    return true;
}

void textChanged(NoteRecord& note) {
    SaveNote(note);
    UpdateTitle(note);
    UpdateListEntry(note);
}

// A file that cannot be read leaves the note as it was, and the request is answered 0.
ImportResult loadFile(NoteRecord& note) {
    if (!TheControlBlock) return ImportResult::Failed;
    const ImportResult result = ImportTextFile(note, std::string(TheControlBlock->Text1.view()));
    if (result != ImportResult::Failed) textChanged(note);
    return result;
}

void empty(NoteRecord& note) {
    SaveNote(note);
    ClearText(note);
    textChanged(note);
}

// The text is read in place in the shared block, its length byte giving the size.
void appendText(NoteRecord& note) {
    if (TheControlBlock) {
        ControlText& text = TheControlBlock->Text1;
        IPT end = LONGFROMMR(WinSendMsg(note.EditWindow, MLM_QUERYTEXTLENGTH, 0, 0));
        WinSendMsg(note.EditWindow, MLM_SETIMPORTEXPORT, MPFROMP(text.chars), MPFROMULONG(text.length));
        WinSendMsg(note.EditWindow, MLM_FORMAT, MPFROMULONG(MLFIE_CFTEXT), 0);
        WinSendMsg(note.EditWindow, MLM_IMPORT, MPFROMP(&end), MPFROMULONG(text.length));
    }
    textChanged(note);
}

bool changeNote(ULONG msg, LONG n) {
    NoteRecord* note = GetNote(n);
    if (!note) return false;
    switch (msg) {
    case WMU_DELETENOTE: DeleteNote(*note); break;
    case WMU_EMPTYNOTE: empty(*note); break;
    case WMU_APPENDTEXT: appendText(*note); break;
    default: return false;
    }
    return true;
}

} // namespace

void ServeHandOver(ULONG msg, LONG n) {
    RequireWindowThread("a handed-over request served");
    if (msg == WMU_LOADNOTE) {
        NoteRecord* note = GetNote(n);
        const ImportResult result = note ? loadFile(*note) : ImportResult::Failed;
        ReplyToServer(result != ImportResult::Failed, result == ImportResult::Truncated);
        return;
    }
    const bool done = msg == WMU_CREATENOTE ? createNote(n) : changeNote(msg, n);
    ReplyToServer(done);
}
