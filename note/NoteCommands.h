// The command set of a note: what a WM_COMMAND reaching the note's client window does, whichever
// way it came (pop-up menu, system menu, accelerator key, notes list, launchers).
#pragma once

#include "platform/Types.h"

#include <optional>

class NoteRecord;

// The message result of the command, nullopt for ids that are not note commands (default
// processing). The record may be gone when it returns.
std::optional<MRESULT> RunNoteCommand(NoteRecord& note, USHORT id);

// Builds the note with the lowest free number, placed cascaded from this one, shows it and gives
// it the focus; its number, or 0 when the limit of 9999 notes refused it.
LONG NewNote(NoteRecord& from);
// Where a note made from a frame at `from` goes: half a title bar (offset) right and down,
// stepping back at the desktop's right and bottom edges.
POINTL CascadedPosition(const SWP& from, LONG offset, LONG desktopWidth, LONG desktopHeight);

// The deletion shared by close and the remote delete: empties the note, removes what is stored
// of it, disposes the record and counts it out. NotesMutex is held by the caller or the server.
void DeleteNote(NoteRecord& note);
