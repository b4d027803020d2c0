// Saving and loading notes: a note's profile application "NOTE" + number and, in the file store,
// its text file in the program directory. Everything here runs on the window thread.
#pragma once

#include "platform/Types.h"

#include <string>

class NoteRecord;

// Half the height of a title bar: the step between cascaded notes. Set when the notes are loaded.
extern LONG CascadeOffset;

// Saves text and attributes of the note, or removes every stored trace of an empty note. Does
// nothing while the notes are being loaded.
void SaveNote(NoteRecord& note);
// Reads the stored state of a freshly built note into its windows and fields.
void LoadNote(NoteRecord& note);
// Builds and shows every stored note, ascending; note 1 when none is stored.
void LoadAllNotes();
// Saves every note into the store now in force, removes the other store's copy, disposes all
// notes and loads them again.
void RebuildAllNotes();

void SaveNotePos(NoteRecord& note);
void RestoreNotePos(NoteRecord& note);
void SaveFirstPos(NoteRecord& note);
void RestoreFirstPos(NoteRecord& note);

// Stores today's date as the note's creation date, in the locale's order and separator.
void WriteCreationDate(NoteRecord& note);
// The note's stored creation date; empty when none is stored.
std::string ReadCreationDate(const NoteRecord& note);

// The standard look as presentation parameters of a window (a note's edit control).
void ApplyStandardFont(HWND window);
void ApplyStandardColors(HWND window);
