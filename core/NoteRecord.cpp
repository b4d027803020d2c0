/*
 * Keeps a note record's text flags in step with the store and provides the small editor operations
 * that work on the record alone. Notes are built through a function pointer, so InstallNoteBuilder
 * has to run before the first BuildNote, which otherwise aborts the process.
 */
#include "core/NoteRecord.h"

#include "core/Strings.h"
#include "platform/Pm.h"

#include <cstdio>
#include <cstdlib>

namespace {

NoteBuilder builder = nullptr;
// ClearText asks for this many from position 0 in each round and then measures again, so it need
// not know the length beforehand.
constexpr IPT DeleteStep = 65535;

} // namespace

void NoteRecord::startFresh(bool titleBar, bool wrap) {
    showState_ = false;
    hasTitleBar_ = titleBar;
    usesStandardFont_ = true;
    usesStandardBack_ = true;
    wordWrap_ = wrap;
    textChanged_ = false;
}

void NoteRecord::setStandardLook(bool font, bool back, bool text) {
    usesStandardFont_ = font;
    usesStandardBack_ = back;
    usesStandardText_ = text;
}

// An unreadable text raises textNotLoaded_, which then stays up until textStored or textReplaced
// lowers it.
void NoteRecord::textLoaded(bool readable, bool writeBack) {
    textNotLoaded_ = !readable;
    textChanged_ = writeBack;
}

void NoteRecord::textStored() {
    textChanged_ = false;
    textNotLoaded_ = false;
}

void NoteRecord::textReplaced() {
    textChanged_ = true;
    textNotLoaded_ = false;
}

std::string NoteName(LONG n) {
    return LoadResString(IDS_NOTE_NAME) + std::to_string(n);
}

std::string NoteName(const NoteRecord& note) {
    return NoteName(note.NoteNumber);
}

LONG TextLength(const NoteRecord& note) {
    return LONGFROMMR(WinSendMsg(note.EditWindow, MLM_QUERYTEXTLENGTH, 0, 0));
}

void ClearText(const NoteRecord& note) {
    // A control that deletes nothing (one that is gone) must not keep the loop going.
    while (TextLength(note) > 0)
        if (LONGFROMMR(WinSendMsg(note.EditWindow, MLM_DELETE, 0, MPFROMLONG(DeleteStep))) <= 0) break;
}

NoteRecord* BuildNote(LONG n) {
    if (!builder) {
        // A program that builds notes without the note windows linked in is a build fault.
        std::fputs("memoleaf: no note windows to build a note with\n", stderr);
        std::abort();
    }
    return builder(n);
}

void InstallNoteBuilder(NoteBuilder installed) {
    builder = installed;
}
