// The settings dialog: every global setting in one modal dialog, fonts and colours dropped from
// the palettes on its samples. Set up before it runs, read back after it has ended; a change that
// needs it rebuilds every note.
#pragma once

#include "platform/Types.h"

class NoteRecord;

inline constexpr ULONG IDS_SAVE_TO_INI_WARNING = 22;
inline constexpr ULONG IDS_SAVE_TO_INI_WARNING_TITLE = 23;

// The settings command of a note. The note may be gone when it returns: a rebuild disposes every
// note, and a remote request served while the dialog runs may delete it.
void RunSettingsDialog(NoteRecord& note);

// Whether each note's font and colours are the standard ones in force, for every note: a note
// follows a change of the standard only where its flag says so.
void RecordStandardUse();
// Sets the standard font on every note that uses it, and each standard colour on every note that
// uses that colour.
void ApplyStandardLook();
