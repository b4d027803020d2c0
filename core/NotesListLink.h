// What notes need of the notes list window: one line per note, kept in note-number order. The
// notes list window object implements it; while there is none, notes leave the list alone.
#pragma once

#include "platform/Types.h"

#include <string>

class NotesListLink {
public:
    // Inserts the line of note n at the place its number gives it.
    virtual void AddNoteLine(LONG n, const std::string& text) = 0;
    virtual void SetNoteLine(LONG n, const std::string& text) = 0;
    // Called while note n still occupies its slot.
    virtual void RemoveNoteLine(LONG n) = 0;
    // Stores the window's position, visibility, font and colour (before the program ends).
    virtual void SaveNotesListState() = 0;
    // Shows the window on top with the focus on its list.
    virtual void PresentNotesList() = 0;
    // Lists every note anew, after all notes were disposed of and loaded again.
    virtual void RefillNotesList() {}

protected:
    NotesListLink() = default;
    ~NotesListLink() = default;
};

// The notes list window, null while the notes list is not in use.
NotesListLink* NotesList();
