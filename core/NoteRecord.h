// A note's record in the note table: its number, its windows and its state. The record is at the
// same time the window object of the note's frame; the window itself (NoteWindow, note/) is built
// on it, so that the store below the note windows works on the record alone.
#pragma once

#include "core/Framework.h"

#include <memory>
#include <string>
#include <utility>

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

    // Whether the note is to be shown once built; saving takes the frame's visibility instead.
    bool ShowState() const { return showState_; }
    bool HasTitleBar() const { return hasTitleBar_; }
    bool WordWrap() const { return wordWrap_; }
    bool UsesStandardFont() const { return usesStandardFont_; }
    bool UsesStandardBack() const { return usesStandardBack_; }
    bool UsesStandardText() const { return usesStandardText_; }
    // The text was edited since it was last written.
    bool TextChanged() const { return textChanged_; }
    // Kept by the store, so that a moment of emptiness, which removes the stored data, does not
    // lose them: every save of a non-empty note writes them again.
    const std::string& CreationDate() const { return creationDate_; }
    // The stored text could not be read: the empty editor is not an empty note, and its stored
    // data stays until the user has given it a text.
    bool TextNotLoaded() const { return textNotLoaded_; }
    // Disposal has saved the note for the last time; its windows are going.
    bool Retired() const { return retired_; }

    // The state a new note starts with, before anything stored is read.
    void startFresh(bool titleBar, bool wordWrap);
    void setShowState(bool shown) { showState_ = shown; }
    void setTitleBar(bool shown) { hasTitleBar_ = shown; }
    void setWordWrap(bool wrap) { wordWrap_ = wrap; }
    void setStandardLook(bool font, bool back, bool text);
    void setStandardFont(bool standard) { usesStandardFont_ = standard; }
    void setStandardBack(bool standard) { usesStandardBack_ = standard; }
    void setStandardText(bool standard) { usesStandardText_ = standard; }
    void setCreationDate(std::string date) { creationDate_ = std::move(date); }

    // The editor's text differs from the stored one.
    void markTextChanged() { textChanged_ = true; }
    // The text was read from the store: whether it could be, and whether it is to be written
    // back (it was recoded, or found in the other store).
    void textLoaded(bool readable, bool writeBack);
    // The editor's text is what the store holds now.
    void textStored();
    // The editor holds a text that replaces whatever the store held, readable or not.
    void textReplaced();
    // The last save for the note's disposal is done; reopen lets one more save through.
    void retire() { retired_ = true; }
    void reopen() { retired_ = false; }

protected:
    NoteRecord() = default;
    // Marks the record as going, for every NoteGuard that watches it.
    void markDisposed() { *disposed_ = true; }

private:
    friend class NoteGuard;

    // Set once Done has begun; shared with the guards of handlers that run modal loops.
    std::shared_ptr<bool> disposed_ = std::make_shared<bool>(false);
    bool showState_ = false;
    bool hasTitleBar_ = false;
    bool wordWrap_ = false;
    bool usesStandardFont_ = false;
    bool usesStandardBack_ = false;
    bool usesStandardText_ = false;
    bool textChanged_ = false;
    std::string creationDate_;
    bool textNotLoaded_ = false;
    bool retired_ = false;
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
