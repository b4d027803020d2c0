/*
 * Reaches the notes list by a cross-cast, which turns null into null.
 */
#include "core/NotesListLink.h"

#include "core/Framework.h"
#include "core/Globals.h"

NotesListLink* NotesList() {
    return dynamic_cast<NotesListLink*>(NoteListWindowObject);
}
