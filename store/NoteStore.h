// Saving and loading notes: a note's profile application "NOTE" + number and, in the file store,
// its text file in the program directory. Everything here runs on the window thread.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

class NoteRecord;

// Half the height of a title bar: the step between cascaded notes. Set when the notes are loaded.
extern LONG CascadeOffset;

// Saves text and attributes of the note, or removes every stored trace of an empty note. Does
// nothing while the notes are being loaded, and once the note was saved for its disposal. Writes
// the note's own file and its changed keys only, so its cost does not grow with the number of
// notes. A failed text write keeps TextChanged set, and the user is told once.
void SaveNote(NoteRecord& note);
// Saves made while one lives (a store switch, the shutdown) reach the profile's file once, when
// it ends, instead of each by itself.
class DeferredProfileFlush {
public:
    DeferredProfileFlush();
    ~DeferredProfileFlush();
    DeferredProfileFlush(const DeferredProfileFlush&) = delete;
    DeferredProfileFlush& operator=(const DeferredProfileFlush&) = delete;
};

// The last save of a note that is being disposed: later saves, while its windows go, do nothing,
// so a note whose editor is gone or going is never saved as empty.
void SaveNoteForDisposal(NoteRecord& note);
// The notes whose last save failed, ascending.
std::vector<LONG> UnsavedNotes();
// Saves a note that was saved for its disposal once more (at exit, after a failed save); true when
// its text is stored now.
bool SaveRetiredNoteAgain(NoteRecord& note);
// Reads the stored state of a freshly built note into its windows and fields. A text found only
// in the other store (a store switch was cut short) is taken from there.
void LoadNote(NoteRecord& note);
// Builds and shows every stored note, ascending; note 1 when none is stored.
void LoadAllNotes();
// Saves every note into the store now in force, removes the other store's copy, disposes all
// notes and loads them again.
void RebuildAllNotes();

// Saving while the user types: the note window calls ScheduleNoteSave at every change of its
// text, which (re)starts the timer NoteSaveTimer on the note's client window, and NoteSaveDue at
// its WM_TIMER, about a second after typing stopped; a crash then loses at most that second.
inline constexpr ULONG NoteSaveTimer = 0x7E01;
inline constexpr ULONG NoteSaveDelay = 1000; // milliseconds
// A save that failed (a full disk) is tried again on the same timer after this long, until it
// succeeds; the user is told once.
inline constexpr ULONG NoteSaveRetryDelay = 3000;
void ScheduleNoteSave(NoteRecord& note);
void NoteSaveDue(NoteRecord& note);

void SaveNotePos(NoteRecord& note);
void RestoreNotePos(NoteRecord& note);
void SaveFirstPos(NoteRecord& note);
void RestoreFirstPos(NoteRecord& note);

// Stores today's date as the note's creation date, in the locale's order and separator, and
// keeps it in the record.
void WriteCreationDate(NoteRecord& note);
// The note's stored creation date; empty when none is stored.
std::string ReadCreationDate(const NoteRecord& note);

// The standard look as presentation parameters of a window (a note's edit control).
void ApplyStandardFont(HWND window);
void ApplyStandardColors(HWND window);
