// The global settings in the profile's "Memoleaf" application, read at start-up and written at
// shutdown in a fixed order.
#pragma once

#include "platform/Types.h"

// MaxNoteNumber, the ten YES/NO settings, CloseLastNote, ConfirmNoteClose, the standard font and
// the three colours; a missing key leaves the built-in default.
void ReadGlobalSettings();
// The standard font and colours, the YES/NO settings (NotesList: whether the notes list window
// exists now), ConfirmNoteClose, CloseLastNote and MaxNoteNumber.
void WriteGlobalSettings();
// Writes MaxNoteNumber to the profile; unchanged bytes cost no file write. Called whenever the
// bound changes (construction raises it, a deletion trims it), so that a note made without a
// focus change afterwards (by leafctl, by a drop) is found at the next start, and at shutdown.
void StoreMaxNoteNumber();
// The NotesList setting: whether the notes list window was open last time.
bool ReadNotesListSetting();

void LoadStandardFont();
void SaveStandardFont();
void LoadStandardColors();
void SaveStandardColors();
