// A note: its record in the note table, which is at the same time the window object of its
// frame ("NoteWindow"). The record owns the note's windows and carries the note's state.
#pragma once

#include "core/Framework.h"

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
};
