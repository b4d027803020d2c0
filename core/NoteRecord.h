// A note's record in the note table: its number, its windows and its state. The record is at the
// same time the window object of the note's frame; the window itself (NoteWindow, note/) is built
// on it, so that the store below the note windows works on the record alone.
#pragma once

#include "core/Framework.h"

#include <memory>
#include <string>

// The longest text a note's editor takes and the profile store keeps, in bytes.
inline constexpr LONG ProfileTextLimit = 32767;

class NoteRecord : public WindowObject {
public:
    LONG NoteNumber = 0; // 1 to 9999; 0 until the windows exist
    HWND EditWindow = NULLHANDLE;
    HWND SysMenuWindow = NULLHANDLE;
    HWND MinMaxWindow = NULLHANDLE;
    HWND TitleBarWindow = NULLHANDLE;
    HWND NoteMenu = NULLHANDLE;  // the system menu's pull-down with the note's commands
    HWND PopupMenu = NULLHANDLE; // the context menu while it is shown
    bool ShowState = false;      // shown once built; saving takes the frame's visibility instead
    bool HasTitleBar = false;
    bool WordWrap = false;
    bool UsesStandardFont = false;
    bool UsesStandardBack = false;
    bool UsesStandardText = false;
    bool TextChanged = false; // the text was edited since it was last written
    // Kept by the store, so that a moment of emptiness, which removes the stored data, does not
    // lose them: every save of a non-empty note writes them again.
    std::string CreationDate;
    // The stored text could not be read: the empty editor is not an empty note, and its stored
    // data stays until the user has given it a text.
    bool TextNotLoaded = false;
    // Disposal has saved the note for the last time; its windows are going.
    bool Retired = false;

protected:
    NoteRecord() = default;
    // Marks the record as going, for every NoteGuard that watches it.
    void markDisposed() { *disposed_ = true; }

private:
    friend class NoteGuard;

    // Set once Done has begun; shared with the guards of handlers that run modal loops.
    std::shared_ptr<bool> disposed_ = std::make_shared<bool>(false);
};

// Whether a note still exists after a wait or a modal loop, while which any message (a remote
// delete, a second close) may have disposed it and freed its record.
class NoteGuard {
public:
    explicit NoteGuard(const NoteRecord& note) : disposed_(note.disposed_) {}
    bool gone() const { return *disposed_; }

private:
    std::shared_ptr<const bool> disposed_;
};

// "Note " (string 4) and the number: Note 12.
std::string NoteName(LONG n);
std::string NoteName(const NoteRecord& note);
// The length of the note's text in its editor's present format.
LONG TextLength(const NoteRecord& note);
// Empties the note's editor.
void ClearText(const NoteRecord& note);

// Builds note n with its windows, invisible, as NoteWindow does: the layers below the note windows
// build notes through this. The caller made sure that slot n is empty and that fewer than 9999
// notes exist, and holds NotesMutex.
NoteRecord* BuildNote(LONG n);
// The note windows' library installs its builder when it is linked in.
using NoteBuilder = NoteRecord* (*)(LONG n);
void InstallNoteBuilder(NoteBuilder builder);
