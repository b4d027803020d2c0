#include "core/NoteRecord.h"

#include <cstdio>
#include <cstdlib>

namespace {

NoteBuilder builder = nullptr;

} // namespace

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
