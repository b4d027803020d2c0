// A note's text in one of two stores: the key "NoteText" of its profile application (LF line
// ends, at most 32 767 bytes) or its text file in the program directory (CR LF line ends).
#pragma once

#include <string>

class NoteRecord;

// How an import into a note went.
enum class ImportResult {
    Imported,  // the whole file is in the note
    Truncated, // the note's text limit cut it
    Failed,    // missing, unreadable or not a regular file: the note is unchanged
};

void SaveNoteTextToProfile(NoteRecord& note);
// Writes the note's text to fileName in the program directory; false when it could not be written
// whole (the old file is then unchanged).
bool SaveNoteTextToFile(NoteRecord& note, const std::string& fileName);
void LoadNoteTextFromProfile(NoteRecord& note);
// Inserts a text file's contents at the start of the note's editor. A file that is not valid
// UTF-8 is read as code page 850.
ImportResult ImportTextFile(NoteRecord& note, const std::string& path);
