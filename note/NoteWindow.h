// A note's window: the frame, the system menu's additions and the edit control built on the
// note's record, and the window procedure with the note's commands.
#pragma once

#include "core/NoteRecord.h"

#include <string>

class NoteWindow final : public NoteRecord {
public:
    NoteWindow() = default;
    // Builds note n, invisible. The caller made sure that slot n is empty and that fewer than
    // 9999 notes exist, and holds NotesMutex (or the control server holds it on its behalf).
    void Init(LONG n);
    // Saves the note, removes its line from the notes list, empties its slot and destroys its
    // windows. Neither the count nor the bound of the table changes: the deleting caller owns them.
    void Done() override;
    void RegisterClass() override;
    MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    void CreateWindow() override;

private:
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

    bool closing_ = false; // a close is asking or waiting: another close is ignored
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
