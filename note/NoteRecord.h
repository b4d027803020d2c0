// A note: its record in the note table, which is at the same time the window object of its
// frame ("NoteWindow"). The record owns the note's windows and carries the note's state.
#pragma once

#include "core/Framework.h"

#include <memory>
#include <string>

class NoteRecord : public WindowObject {
public:
    NoteRecord() = default;
    // Builds note n, invisible. The caller made sure that slot n is empty and that fewer than
    // 9999 notes exist, and holds NotesMutex (or the control server holds it on its behalf).
    void Init(LONG n);
    // Saves the note, removes its line from the notes list, empties its slot and destroys its
    // windows. Neither the count nor the bound of the table changes: the deleting caller owns them.
    void Done() override;
    void RegisterClass() override;
    MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    void CreateWindow() override;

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

private:
    friend class NoteGuard;

    void initialState();
    void addSystemMenuItems();
    void addHideAllCascade();
    void addProductSubmenu();
    void createEditControl();
    void applyTitleBarState();

    void textChanged();
    void focusChanged(bool gained);
    MRESULT close();
    bool confirmDelete();
    void showPopupMenu(MPARAM position);
    void menuEnded(HWND menu);
    MRESULT command(HWND hwnd, MPARAM mp1, MPARAM mp2);

    // Set once Done has begun; shared with the guards of handlers that run modal loops.
    std::shared_ptr<bool> disposed_ = std::make_shared<bool>(false);
    bool closing_ = false; // a close is asking or waiting: another close is ignored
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

// The procedures every note's edit control and frame are subclassed with.
MRESULT EditSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT FrameSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
extern PFNWP OldEditProc;
extern PFNWP OldFrameProc;
extern HWND HideAllSubmenu; // the Hide All cascade of the note built last
extern HWND ProgramSubmenu; // the product submenu of the note built last

// Sets or clears the check mark of a menu item, searching submenus.
void CheckMenuItem(HWND menu, USHORT id, bool checked);
// Makes a menu a conditional cascade whose default item is id.
void MakeConditionalCascade(HWND submenu, USHORT defaultId);
// The frame's title while the note has the focus: its name and creation date; empty without a date.
std::string FocusTitle(const NoteRecord& note);
// Sizes the edit control to the client window, after the frame was reformatted.
void FitEditToClient(const NoteRecord& note);
