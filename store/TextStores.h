// A note's text in one of two stores: the key "NoteText" of its profile application (LF line
// ends, at most 32 767 bytes) or its text file in the program directory (CR LF line ends).
// Texts are UTF-8; a stored text that is not is read as code page 850.
#pragma once

#include "platform/Types.h"

#include <string>
#include <string_view>

class NoteRecord;

// How an import into a note went.
enum class ImportResult {
    Imported,  // the whole file is in the note
    Truncated, // the note's text limit cut it
    Failed,    // missing, unreadable or not a regular file: the note is unchanged
};

// What a text step of saving did.
enum class TextSaveResult {
    Written,   // the text is stored (or was stored already: nothing had changed)
    Removed,   // the text was empty: the note's stored data is gone
    Kept,      // empty, but its stored text was never loaded: the stored data stays
    Failed,    // could not be written; the old copy is untouched and TextChanged stays set
    EditorGone // the editor no longer answers: nothing was done
};

// The text steps of saving: write the text when TextChanged is set, or remove every stored trace
// of an empty note. The profile store cuts a longer text to its limit on a character boundary.
TextSaveResult SaveNoteTextToProfile(NoteRecord& note);
// Writes the note's text to fileName in the program directory, replacing the file atomically.
// Only writing the note's own file clears TextChanged.
TextSaveResult SaveNoteTextToFile(NoteRecord& note, const std::string& fileName);
// Inserts the stored "NoteText" at the start of the editor; true when it was read as code page 850.
bool LoadNoteTextFromProfile(NoteRecord& note);
// Inserts a text file's contents at the start of the note's editor. A file that is not valid
// UTF-8 is read as code page 850 (then *recoded is set, when given).
ImportResult ImportTextFile(NoteRecord& note, const std::string& path, bool* recoded = nullptr);

// Stored or imported bytes as text: UTF-8 as it is, anything else as code page 850 (then recoded
// is set).
std::string DecodeStoredText(std::string bytes, bool& recoded);
// The editor's whole text in MLFIE_CFTEXT (CR LF) or MLFIE_NOTRANS (LF) form, moved through the
// editor's 32 768-byte import/export buffer.
std::string ExportEditorText(HWND editor, ULONG format);
// Imports text in that form at the start of the editor; false when the editor's limit cut it.
bool ImportEditorText(HWND editor, std::string_view text, ULONG format);
// The editor's text length; false (and nothing done) when the editor no longer exists.
bool QueryEditorLength(HWND editor, LONG& length);
// The whole content of a file, or false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Whether a plain file exists at path (a directory, FIFO or device does not count).
bool RegularFileExists(const std::string& path);
// Whether anything at all is stored under the name (a FIFO counts: it is a note's text we cannot
// read; a directory does not).
bool TextFileStored(const std::string& path);
